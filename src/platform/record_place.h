// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the game's records go when its folder cannot be written: a folder of the
// player's own under the XDG data home, one for each game folder.

#include "platform/game_folder.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tess {

// The per-user record folder of `gameFolder` (a canonical path) under `dataHome` as it
// was once named, by where the game was: dataHome/tessaroon/records/<the folder's
// name>-<16 hex digits of the SHA-256 of its path>. The name is there for a person
// looking around; the hash keeps two games with the same folder name apart.
std::filesystem::path userRecordFolder(const std::filesystem::path& dataHome, const std::filesystem::path& gameFolder);

// The reader's history of a game (which lines of text were read), in the player's own
// folder. Lines are known by their place and their bytes, so the history stays true
// across an edit of the script: a line the edit changed or moved counts as unread.
inline constexpr char kReadHistoryFile[] = "readtext.dat";

// What makes a game the same game wherever it is mounted: 16 hex digits of the SHA-256
// of its script, "datafile". Nothing when there is no script to read.
std::optional<std::string> gameIdentity(const GameFolder& game);

// The player's own folder for `game` under `dataHome`, where its records go when its
// folder cannot be written and where the reader's history of it is kept:
// dataHome/tessaroon/records/<folder name>-<identity>, chosen as follows.
// - The folder this game folder used last, while its script is the one it had then.
// - After an edit of the script (a patch): a folder kept for the new script already,
//   else a copy of the one used last, so the saves go on with the game while a copy of
//   the game still on the old script keeps the original. The reader's history goes
//   along: a line the edit changed or moved counts as unread by itself.
// - A game folder not seen before: the folder kept under the old name of this very path
//   (renamed to the new name when that is free), even when another copy of the game has
//   a folder for this script, so two copies each keep their own; else a folder kept for
//   this script, whatever the game was called when it was made (the same game moved or
//   mounted elsewhere); else a new one.
// A folder kept for the script is never shared with another game folder that still
// holds the same script (a second copy beside the first): that one's records are
// copied instead, to a folder of this game folder's own.
// Which folder a game folder uses is noted in a small marker under records/.places once
// that folder exists (see placeRecords). A game without a script keeps the old name.
std::filesystem::path ownFolder(const std::filesystem::path& dataHome, const GameFolder& game);
std::filesystem::path ownFolder(const std::filesystem::path& dataHome, const GameFolder& game,
                                const std::optional<std::string>& identity);

// Whether this process may make files in `folder` (its permissions, a read-only mount).
// Asks the system rather than trying, so a writable game folder is never touched by it.
bool canWriteIn(const std::filesystem::path& folder);

// Gives `game` its per-user record folder under `dataHome` when the game folder cannot be
// written; a writable game folder keeps its records beside the game. Returns the
// player's own folder for the game (the script read once for both), where its read
// history goes; nothing for an empty or relative `dataHome`, which places nothing.
std::optional<std::filesystem::path> placeRecords(GameFolder& game, const std::filesystem::path& dataHome);

}  // namespace tess

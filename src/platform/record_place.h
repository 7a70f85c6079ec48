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

// What makes a game the same game wherever it is mounted: 16 hex digits of the SHA-256
// of its script, "datafile". Nothing when there is no script to read.
std::optional<std::string> gameIdentity(const GameFolder& game);

// The player's own folder for `game` under `dataHome`, where its records go when its
// folder cannot be written and where the reader's history of it is kept:
// dataHome/tessaroon/records/<folder name>-<identity>. A folder already there with the
// game's identity is the one, whatever the game was called when it was made; one kept
// under the old name of this very path is taken over (renamed). A game without a script
// keeps the old name.
std::filesystem::path ownFolder(const std::filesystem::path& dataHome, const GameFolder& game);

// Whether this process may make files in `folder` (its permissions, a read-only mount).
// Asks the system rather than trying, so a writable game folder is never touched by it.
bool canWriteIn(const std::filesystem::path& folder);

// Gives `game` its per-user record folder under `dataHome` when the game folder cannot be
// written; a writable game folder keeps its records beside the game. An empty or
// relative `dataHome` places nothing.
void placeRecords(GameFolder& game, const std::filesystem::path& dataHome);

}  // namespace tess

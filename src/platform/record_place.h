#pragma once
// Where the game's records go when its folder cannot be written: a folder of the
// player's own under the XDG data home, one for each game folder.

#include "platform/game_folder.h"

#include <filesystem>

namespace tess {

// The per-user record folder of `gameFolder` (a canonical path) under `dataHome`:
// dataHome/tessaroon/records/<the folder's name>-<16 hex digits of the SHA-256 of its
// path>. The name is there for a person looking around; the hash keeps two games with
// the same folder name (two CDs both mounted as "cdrom") apart.
std::filesystem::path userRecordFolder(const std::filesystem::path& dataHome, const std::filesystem::path& gameFolder);

// Whether this process may make files in `folder` (its permissions, a read-only mount).
// Asks the system rather than trying, so a writable game folder is never touched by it.
bool canWriteIn(const std::filesystem::path& folder);

// Gives `game` its per-user record folder under `dataHome` when the game folder cannot be
// written; a writable game folder keeps its records beside the game. An empty or
// relative `dataHome` places nothing.
void placeRecords(GameFolder& game, const std::filesystem::path& dataHome);

}  // namespace tess

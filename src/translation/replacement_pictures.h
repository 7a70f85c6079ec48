// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A translation's own pictures (the title's words, the buttons' captions), kept in a
// folder beside its PO file under the game's names ("en/Data/NewGame.bmp" replaces the
// game's "\Data\NewGame.bmp"). Found as the game's files are, without regard to case,
// and never outside that folder: no "..", no link that leads out of it.

#include <QImage>
#include <QString>
#include <filesystem>
#include <optional>

namespace tess::translation {

// A picture is a few hundred kilobytes; a file far larger is none of them and not read.
inline constexpr std::size_t kMaxReplacementBytes = 32 * 1024 * 1024;

// The file in `folder` that replaces the game's `name`, when there is one inside it.
std::optional<std::filesystem::path> findReplacement(const std::filesystem::path& folder, const QString& name);

// The replacement picture of `name`, decoded; nothing when there is none or it cannot be
// read or decoded (the game's own is shown then).
std::optional<QImage> replacementPicture(const std::filesystem::path& folder, const QString& name);

}  // namespace tess::translation

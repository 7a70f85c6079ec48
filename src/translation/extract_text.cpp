// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/game_folder.h"
#include "translation/text_template.h"

namespace tess::translation {

// Returns a message for the player on failure and nothing on success; writeTemplate() reports
// success with an empty string.
std::optional<QString> extractText(const std::filesystem::path& gameRoot, const std::string& path) {
    const GameFolder folder(gameRoot);
    // Found like the game's other files, through GameFolder::find().
    const auto script = folder.find(QStringLiteral("datafile"));
    if (!script) return QStringLiteral("the game folder has no \"datafile\"");
    auto reader = LineReader::open(*script);
    if (!reader) return QStringLiteral("\"datafile\" cannot be read");
    const QString problem = writeTemplate(scriptEntries(*reader), path);
    if (!problem.isEmpty()) return problem;
    return std::nullopt;
}

}  // namespace tess::translation

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/soundfont.h"

#include "platform/audio/audio_fixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tess::audio {
namespace {

// The three sources are added weakest first: with no variable only a system font can be found, a
// named file then wins over it, and a soundfont in the game folder wins over both.
TEST(SoundFontSearch, PrefersTheGameFolderThenTheEnvironmentThenTheSystem) {
    QTemporaryDir game, elsewhere;
    const std::filesystem::path root = game.path().toStdString();
    const std::filesystem::path named = std::filesystem::path(elsewhere.path().toStdString()) / "mine.sf2";
    tess::testing::writeBytes(named, "sfbk");
    // Both the value and whether it was set are kept, so the end can tell an unset variable from
    // an empty one and restore it exactly.
    const QByteArray saved = qgetenv("TESSAROON_SOUNDFONT");
    const bool wasSet = qEnvironmentVariableIsSet("TESSAROON_SOUNDFONT");

    qunsetenv("TESSAROON_SOUNDFONT");
    const auto system = findSoundFont(root);
    // The machine may have no system soundfont, so the path is checked only when one is found.
    if (system) EXPECT_TRUE(system->string().starts_with("/usr/share/")) << system->string();

    qputenv("TESSAROON_SOUNDFONT", QByteArray::fromStdString(named.string()));
    EXPECT_EQ(findSoundFont(root), named);

    tess::testing::writeBytes(root / "Piano.SF3", "sfbk");
    // A file without a soundfont extension is passed over, while the upper-case .SF3 beside it is
    // still taken.
    tess::testing::writeBytes(root / "notes.txt", "");
    EXPECT_EQ(findSoundFont(root), root / "Piano.SF3");

    // Restores the variable as it was before the test.
    wasSet ? void(qputenv("TESSAROON_SOUNDFONT", saved)) : void(qunsetenv("TESSAROON_SOUNDFONT"));
}

}  // namespace
}  // namespace tess::audio

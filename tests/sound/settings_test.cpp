// SPDX-License-Identifier: GPL-3.0-or-later
// The "設定" menu: flags, check marks and "state.dat", and no sound started or stopped.
#include "support/form_fixture.h"

#include <QAction>

namespace tess::test {
namespace {

using Settings = FormTest;

TEST_F(Settings, EachChoiceWritesAllThreeAndRefreshesEveryMark) {
    game.write("state.dat", " 1 \r\n 2 \r\n 1 \r\n");
    start();
    toTitle();
    media.requests.clear();
    form->BgmOff->trigger();
    EXPECT_EQ(game.read("state.dat"), " 1 \r\n 2 \r\n 0 \r\n");
    EXPECT_TRUE(form->BgmOff->isChecked());
    EXPECT_FALSE(form->BgmOn->isChecked());
    EXPECT_FALSE(form->VoiceOn->isChecked());  // 2 leaves its pair as it was
    EXPECT_FALSE(form->VoiceOff->isChecked());
    EXPECT_TRUE(media.requests.isEmpty());     // the music goes on

    form->VoiceOn->trigger();
    EXPECT_EQ(game.read("state.dat"), " 1 \r\n 1 \r\n 0 \r\n");
    EXPECT_TRUE(form->VoiceOn->isChecked());

    // Choosing the item already ticked keeps it ticked and rewrites the same bytes.
    form->VoiceOn->trigger();
    EXPECT_TRUE(form->VoiceOn->isChecked());
    EXPECT_EQ(game.read("state.dat"), " 1 \r\n 1 \r\n 0 \r\n");

    const std::pair<QAction*, const char*> table[] = {
        {form->SEOff, " 0 \r\n 1 \r\n 0 \r\n"},  {form->VoiceOff, " 0 \r\n 0 \r\n 0 \r\n"},
        {form->BgmOn, " 0 \r\n 0 \r\n 1 \r\n"},  {form->SEOn, " 1 \r\n 0 \r\n 1 \r\n"},
    };
    for (auto [action, bytes] : table) {
        action->trigger();
        EXPECT_EQ(game.read("state.dat"), bytes) << action->text().toStdString();
    }
    EXPECT_TRUE(media.requests.isEmpty());
}

TEST_F(Settings, MusicOffSkipsTheNextMusicCommandAndThePageWaits) {
    game.script({QStringLiteral(".x midi\\a.mid"), QStringLiteral("text"), QStringLiteral(".k")});
    start();
    toTitle();
    form->BgmOff->trigger();
    media.requests.clear();
    form->NewGameImage_Click();
    EXPECT_EQ(media.requests, (QStringList{"wave (null) 1", "mci Stop MIDI1", "mci Close MIDI1"}));
    EXPECT_NE(form->Label1->text(), QStringLiteral("text\r\n"));
    form->imgAhead_Click();
    EXPECT_EQ(form->Label1->text(), QStringLiteral("text\r\n"));
}

}  // namespace
}  // namespace tess::test

// SPDX-License-Identifier: GPL-3.0-or-later
// What each screen lets the player see and click: the controls ModeSelect shows, hides
// and leaves, and the fixed stacking of the controls that overlap.
#include "support/form_fixture.h"

#include <QMenu>

namespace tess::test {
namespace {

class Screens : public FormTest {
protected:
    void SetUp() override {
        game.write("endlist.dat", "4\r\n1\r\n1\r\n1\r\n1\r\n");
        game.script({QStringLiteral("question"), QStringLiteral(".s"), QStringLiteral("Skip"),
                     QStringLiteral("左"), QStringLiteral("Skip"), QStringLiteral("右"), QStringLiteral("-"),
                     QStringLiteral("after the choice"), QStringLiteral(".k")});
        game.write("list.dat", "1\r\ntheme\r\n");
        game.write("animelist.dat", "1\r\nop\r\n");
        game.write("Scenelist.dat", "1\r\nscene\r\n");
    }

    void setModes(bool MainForm::*on) {
        for (bool MainForm::*flag : {&MainForm::TitleMode, &MainForm::GameMode, &MainForm::LoadMode,
                                     &MainForm::CGMode, &MainForm::MusicMode, &MainForm::SceneMode,
                                     &MainForm::AnimeMode})
            form.get()->*flag = false;
        form.get()->*on = true;
    }

    // The controls that overlap, each pair upper first, in the window's fixed order; and
    // what the pointer meets over each choice caption.
    void expectStacking(const std::string& screen) {
        const QObjectList& order = form->Client->children();
        auto above = [&](QWidget* upper, QWidget* lower) { return order.indexOf(upper) > order.indexOf(lower); };
        const std::vector<QWidget*> overText{form->imgAhead, form->CGGo,       form->CGBack,     form->MusicPlay,
                                             form->MusicGo,  form->MusicBack,  form->MusicStop, form->SystemBack,
                                             form->Label2};
        for (QWidget* button : overText)
            EXPECT_TRUE(above(button, form->Label1)) << screen << ": " << button->metaObject()->className();
        for (int i : {0, 1}) {
            EXPECT_TRUE(above(form->Label1, form->lblSel[i])) << screen << ": lblSel " << i;
            EXPECT_TRUE(above(form->Label1, form->imgSel[i])) << screen << ": imgSel " << i;
            const QPoint centre = form->lblSel[i]->geometry().center();
            QWidget* met = form->Client->childAt(centre);
            if (!form->Label1->isHidden()) EXPECT_EQ(met, form->Label1) << screen << ": over lblSel " << i;
            else if (!form->lblSel[i]->isHidden()) EXPECT_EQ(met, form->lblSel[i]) << screen << ": over lblSel " << i;
        }
    }
};

// A caption raised above the text window would show through on every screen; so the
// order is checked on each screen the player can reach, the choice itself included.
TEST_F(Screens, TheTextWindowCoversTheChoiceCaptionsOnEveryScreen) {
    start();
    form->show();
    expectStacking("first picture");
    form->Timer2_Timer();
    expectStacking("notice");
    toTitle();
    expectStacking("first title");
    form->NewGameImage_Click();
    ASSERT_TRUE(form->Label1->isHidden());  // the choice is up: the captions are uncovered
    expectStacking("choice");
    form->lblSel_Click(0);
    ASSERT_EQ(page(), QStringLiteral("after the choice\r\n"));
    expectStacking("page after the choice");

    for (auto enter : {&MainForm::LoadGameImage_Click, &MainForm::CGImage_Click, &MainForm::MusicImage_Click,
                       &MainForm::AnimeImage_Click, &MainForm::SceneImage_Click}) {
        setModes(&MainForm::TitleMode);
        form->ModeSelect();
        expectStacking("title");
        (form.get()->*enter)();
        expectStacking("room");
    }
}

// Each layout touches exactly the controls it names: "shown" is visible and enabled,
// "hidden" invisible and disabled (a hidden button must not take a click or a key), and
// every other control keeps the state it had, whatever that was.
TEST_F(Screens, EachLayoutShowsHidesAndLeavesItsOwnControls) {
    start();
    toTitle();
    // S shown, H hidden, I invisible (enabled untouched), E menu enabled, - untouched.
    const char* modes[] = {"title", "game", "load", "cg", "music", "scene", "anime"};
    bool MainForm::*flags[] = {&MainForm::TitleMode, &MainForm::GameMode, &MainForm::LoadMode, &MainForm::CGMode,
                               &MainForm::MusicMode, &MainForm::SceneMode, &MainForm::AnimeMode};
    struct Row {
        const char* name;
        std::vector<QWidget*> controls;
        const char* states;  // one letter per mode, in the order above
    };
    MainForm& f = *form;
    const std::vector<Row> rows = {
        {"Picture1", {f.Picture1}, "S----S-"},
        {"Label1", {f.Label1}, "S--H-S-"},
        {"Label2", {f.Label2}, "H--S---"},
        {"Shape1", {f.Shape1}, "I----I-"},
        {"lblSel", {f.lblSel[0], f.lblSel[1]}, "---H---"},
        {"title buttons",
         {f.NewGameImage, f.LoadGameImage, f.CGImage, f.SceneImage, f.MusicImage, f.AnimeImage, f.EndImage},
         "SH-HHHH"},
        {"SystemBack", {f.SystemBack}, "HHHSSSS"},
        {"CGGo CGBack", {f.CGGo, f.CGBack}, "HHHSHHH"},
        {"MusicGo MusicBack MusicPlay", {f.MusicGo, f.MusicBack, f.MusicPlay}, "HH--SSS"},
        {"MusicStop", {f.MusicStop}, "HH--SHS"},
    };
    const char* systemMenu = "EE-----";

    for (int m = 0; m < 7; ++m) {
        // Two opposite starting states, so "left alone" cannot pass by luck.
        for (bool before : {false, true}) {
            for (const Row& r : rows)
                for (QWidget* w : r.controls) {
                    w->setVisible(before);
                    w->setEnabled(!before);
                }
            f.SystemMenu->setEnabled(before);
            setModes(flags[m]);
            f.ModeSelect();
            const std::string at = std::string(modes[m]) + (before ? " from shown-disabled" : " from hidden-enabled");
            for (const Row& r : rows)
                for (QWidget* w : r.controls) {
                    const char s = r.states[m];
                    const bool wantShown = s == 'S' || (s == '-' && before);
                    const bool wantEnabled = s == 'S' || (s != 'H' && !before);
                    EXPECT_EQ(!w->isHidden(), wantShown) << at << ": " << r.name;
                    EXPECT_EQ(w->isEnabled(), wantEnabled) << at << ": " << r.name;
                }
            EXPECT_EQ(f.SystemMenu->isEnabled(), systemMenu[m] == 'E' || before) << at;
        }
    }
}

// "ニューゲーム" from the menu in an extras room gives the story's screen: none of the
// room's buttons, caption or frame stays over the story's text.
TEST_F(Screens, ANewGameFromTheMenuInARoomLeavesNothingOfTheRoom) {
    const std::pair<const char*, void (MainForm::*)()> rooms[] = {
        {"gallery", &MainForm::CGImage_Click},
        {"gallery, a picture open", &MainForm::CGImage_Click},
        {"scene replay", &MainForm::SceneImage_Click},
        {"music room", &MainForm::MusicImage_Click},
        {"movie room", &MainForm::AnimeImage_Click},
    };
    for (const auto& [name, enter] : rooms) {
        SCOPED_TRACE(name);
        start();
        toTitle();
        (form.get()->*enter)();
        if (std::string(name).find("open") != std::string::npos) {
            form->Picture1_MouseMove(0, 0, 80, 60);
            form->Picture1_Click();
            ASSERT_TRUE(form->CGFullView);
        }
        form->NewGame_Click();
        EXPECT_TRUE(form->GameMode);
        EXPECT_FALSE(form->CGMode || form->SceneMode || form->MusicMode || form->AnimeMode || form->TitleMode);
        for (QWidget* w : std::initializer_list<QWidget*>{form->CGGo, form->CGBack, form->MusicGo, form->MusicBack,
                                                           form->MusicPlay, form->MusicStop, form->SystemBack,
                                                           form->Label2, form->Shape1, form->NewGameImage})
            EXPECT_TRUE(w->isHidden()) << w->metaObject()->className() << " " << w->objectName().toStdString();
        EXPECT_TRUE(form->Label1->isVisible() || form->lblSel[0]->isVisible());
        EXPECT_TRUE(page().contains(QStringLiteral("question")));
        // The room's keys are gone with it: paging changes nothing of the story.
        form->CGGo_Click();
        form->MusicGo_Click();
        EXPECT_TRUE(page().contains(QStringLiteral("question")));
    }
}

}  // namespace
}  // namespace tess::test

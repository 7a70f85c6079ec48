// SPDX-License-Identifier: GPL-3.0-or-later
// The action tables, through the real window: each binding of the keys, the wheel and a
// pad reaches the one handler as its action; the window's own shortcuts are the table's;
// a pad never hands the story a key.
#include "comforts/actions.h"
#include "app/scaling.h"
#include "app/screenshot.h"
#include "comforts/comforts.h"
#include "comforts/settings_window.h"
#include "support/form_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMenuBar>
#include <QSettings>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <set>

namespace tess::test {
namespace {

class Actions : public FormTest {
protected:
    void SetUp() override {
        // The preferences the switches remember are the test's own; reading aloud finds
        // no service.
        ASSERT_TRUE(config.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        qputenv("SPEECHD_ADDRESS", "unix_socket:/nonexistent/speechd.sock");
        game.script({QStringLiteral("page one"), QStringLiteral(".k"), QStringLiteral("page two"), QStringLiteral(".k"),
                     QStringLiteral("page three"), QStringLiteral(".k")});
    }
    void TearDown() override {
        comforts.reset();
        qunsetenv("SPEECHD_ADDRESS");
    }
    // The story on its second page, the window active, and every action asked recorded.
    void storyWithComforts() {
        // (A menu a key opened closes with its window.)
        if (form) form->menuBar()->setActiveAction(nullptr);
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        comforts.reset();
        startStory();
        comforts = std::make_unique<tess::Comforts>(*form, AutoTiming{});
        comforts->listenToPads(pads);
        form->show();
        QApplication::setActiveWindow(form.get());
        form->imgAhead_Click();
        asked.clear();
        QObject::connect(comforts.get(), &tess::Comforts::actionAsked,
                         [this](ReaderAction a, InputSource s) { asked.emplace_back(a, s); });
    }

    QTemporaryDir config;
    RecordingPads pads;
    std::vector<std::pair<ReaderAction, InputSource>> asked;
    std::unique_ptr<tess::Comforts> comforts;
};

TEST_F(Actions, EveryBindingOfTheKeysTheWheelAndAPadReachesItsAction) {
    for (const KeyBinding& binding : keyBindings()) {
        // (Ctrl and Alt combinations are the window's shortcuts: tested below.)
        if (isWindowCommand(binding.action)) continue;
        SCOPED_TRACE(keyName(binding).toStdString());
        storyWithComforts();
        if (binding.key == Qt::Key_Control) {  // held, then let go
            for (bool down : {true, false}) {
                asked.clear();
                if (down) QTest::keyPress(form.get(), Qt::Key_Control, Qt::ControlModifier);
                else QTest::keyRelease(form.get(), Qt::Key_Control);
                ASSERT_FALSE(asked.empty());
                EXPECT_EQ(asked.front(), std::make_pair(ReaderAction::Skip, InputSource::Key));
            }
            continue;
        }
        if (binding.key == Qt::Key_Alt) {  // alone
            QTest::keyPress(form.get(), Qt::Key_Alt, Qt::AltModifier);
            QTest::keyRelease(form.get(), Qt::Key_Alt);
            // (Where the style has the menu bar take Alt itself, it is lit without us.)
            if (asked.empty()) {
                EXPECT_NE(form->menuBar()->activeAction(), nullptr);
                continue;
            }
        } else {
            QTest::keyClick(form.get(), binding.key, binding.modifiers);
        }
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.front(), std::make_pair(binding.action, InputSource::Key));
    }
    for (const WheelBinding& binding : wheelBindings()) {
        storyWithComforts();
        const int turn = binding.turn == WheelTurn::Toward ? -120 : 120;
        QWheelEvent event(QPointF(320, 240), QPointF(320, 240), QPoint(), QPoint(0, turn), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form->Picture1, &event);
        const decltype(asked) one{{binding.action, InputSource::Wheel}};
        EXPECT_EQ(asked, one);
    }
    for (const PadBinding& binding : padBindings()) {
        storyWithComforts();
        ASSERT_TRUE(pads.gamepad);
        pads.gamepad({binding.pad, true});
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.front(), std::make_pair(binding.action, InputSource::Pad));
    }
    // The settings window's switches.
    storyWithComforts();
    WindowScaling scaling(*form, std::nullopt, false, [] { return QRect(0, 0, 4000, 3000); });
    SettingsWindow settings(form.get(), *comforts, &scaling);
    for (const SettingsBinding& binding : settingsBindings()) {
        QCheckBox* box = settings.switchBox(binding.control);
        asked.clear();
        box->setChecked(!box->isChecked());
        if (isWindowCommand(binding.action)) {  // the window's own: straight to it
            EXPECT_TRUE(asked.empty());
            EXPECT_TRUE(scaling.fullScreen());
        } else {
            const decltype(asked) one{{binding.action, InputSource::Settings}};
            EXPECT_EQ(asked, one);
        }
    }
}

// Shift turns Tab (and Down) back and makes no F10 of F10; otherwise a key with Shift is
// the key, and the keypad's Enter is Enter.
TEST_F(Actions, ShiftTurnsTabBackAndIsNoF10) {
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        std::optional<ReaderAction> action;
    } cases[] = {
        {Qt::Key_Tab, Qt::NoModifier, ReaderAction::FocusNext},
        {Qt::Key_Tab, Qt::ShiftModifier, ReaderAction::FocusPrevious},
        {Qt::Key_Backtab, Qt::ShiftModifier, ReaderAction::FocusPrevious},
        {Qt::Key_Down, Qt::ShiftModifier, ReaderAction::FocusPrevious},
        {Qt::Key_Up, Qt::ShiftModifier, ReaderAction::FrameUp},
        {Qt::Key_Space, Qt::ShiftModifier, ReaderAction::Advance},
        {Qt::Key_Enter, Qt::KeypadModifier, ReaderAction::Activate},
        {Qt::Key_F10, Qt::NoModifier, ReaderAction::MenuBar},
        {Qt::Key_F10, Qt::ShiftModifier, std::nullopt},
        {Qt::Key_Return, Qt::AltModifier, ReaderAction::FullScreen},
        {Qt::Key_Q, Qt::NoModifier, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(actionForKey(c.key, c.mods), c.action) << c.key << " " << int(c.mods);
}

// The window's commands are carried out by its own shortcuts (their menus show them, and
// they work without the comforts): exactly the keys the table binds to them.
TEST_F(Actions, TheWindowsShortcutsAreTheTablesWindowCommands) {
    startStory();
    comforts = std::make_unique<tess::Comforts>(*form, AutoTiming{});
    QTemporaryDir pictures;
    WindowScaling scaling(*form, std::nullopt, false, [] { return QRect(0, 0, 4000, 3000); });
    Screenshots screenshots(*form, pictures.path());
    addSettingsItem(*form, *form->config, *comforts, &scaling);

    std::set<QString> carried;
    for (const QShortcut* shortcut : form->findChildren<QShortcut*>())
        for (const QKeySequence& key : shortcut->keys()) carried.insert(key.toString());
    for (const QAction* action : form->actions())
        for (const QKeySequence& key : action->shortcuts()) carried.insert(key.toString());
    std::set<QString> bound;
    for (const KeyBinding& binding : keyBindings())
        if (isWindowCommand(binding.action))
            bound.insert(QKeySequence(QKeyCombination(binding.modifiers, binding.key)).toString());
    EXPECT_EQ(carried, bound);
}

// A pad drives the story through actions: no key event reaches the story's window, on
// the title, in the story, in the backlog or with the text window hidden.
TEST_F(Actions, APadNeverHandsTheStoryAKey) {
    struct KeyWatch : QObject {
        QWidget* window = nullptr;
        int keys = 0;
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* widget = qobject_cast<QWidget*>(watched);
            if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && widget &&
                widget->window() == window)
                ++keys;
            return false;
        }
    } watch;
    start();
    toTitle();
    comforts = std::make_unique<tess::Comforts>(*form, AutoTiming{});
    form->show();
    QApplication::setActiveWindow(form.get());
    watch.window = form.get();
    qApp->installEventFilter(&watch);
    comforts->listenToPads(pads);
    const auto pad = [&](PadAction a, bool pressed = true) { pads.gamepad({a, pressed}); };

    pad(PadAction::Down);
    EXPECT_EQ(comforts->focused(), form->NewGameImage);
    pad(PadAction::Activate);
    ASSERT_EQ(page(), QStringLiteral("page one\r\n"));
    pad(PadAction::Right);
    EXPECT_EQ(page(), QStringLiteral("page two\r\n"));
    pad(PadAction::HideText);
    EXPECT_TRUE(comforts->textHidden());
    pad(PadAction::Auto);  // only brings the text back
    EXPECT_FALSE(comforts->textHidden());
    EXPECT_FALSE(comforts->autoOn());
    pad(PadAction::Backlog);
    ASSERT_TRUE(comforts->backlogOpen());
    pad(PadAction::Up);
    pad(PadAction::Activate);  // returns to the framed page
    EXPECT_FALSE(comforts->backlogOpen());
    EXPECT_EQ(page(), QStringLiteral("page one\r\n"));
    pad(PadAction::Activate);
    pad(PadAction::StepBack);
    EXPECT_EQ(page(), QStringLiteral("page one\r\n"));
    pad(PadAction::Skip, true);
    EXPECT_TRUE(comforts->skipping());
    pad(PadAction::Skip, false);
    pad(PadAction::Backlog);
    ASSERT_TRUE(comforts->backlogOpen());
    pad(PadAction::Back);
    EXPECT_FALSE(comforts->backlogOpen());
    qApp->removeEventFilter(&watch);
    EXPECT_EQ(watch.keys, 0);
}

}  // namespace
}  // namespace tess::test

// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window: reached from the end of the settings menu, it changes the comforts
// and the window at once and remembers them; what the preferences hold is taken only
// within what it offers. A save is confirmed beside the window. How a translation is read
// is chosen under the language.
#include "app/scaling.h"
#include "comforts/comforts.h"
#include "comforts/settings_window.h"
#include "support/form_fixture.h"
#include "support/translation_of.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

namespace tess::test {
namespace {

class ComfortSettings : public FormTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        game.script({QStringLiteral("text"), QStringLiteral(".k"), QStringLiteral("more"), QStringLiteral(".k")});
    }
    void TearDown() override {
        comforts.reset();
        scaling.reset();
        form.reset();
    }
    void run(QRect screen = QRect(0, 0, 4000, 3000)) {
        start();
        comforts = std::make_unique<tess::Comforts>(*form, readAutoTiming());
        scaling = std::make_unique<WindowScaling>(*form, std::nullopt, false, [screen] { return screen; });
        addSettingsItem(*form, *form->config, *comforts, scaling.get());
        scaling->show();
        QApplication::setActiveWindow(form.get());
    }
    QVariant stored(const QString& key) const {
        return QSettings(config.filePath(QStringLiteral("Tessaroon/Tessaroon.conf")), QSettings::IniFormat).value(key);
    }
    void store(const QString& key, const QVariant& value) const {
        QSettings s(config.filePath(QStringLiteral("Tessaroon/Tessaroon.conf")), QSettings::IniFormat);
        s.setValue(key, value);
    }
    SettingsWindow* window() const { return form->findChild<SettingsWindow*>(); }

    QTemporaryDir config;
    std::unique_ptr<tess::Comforts> comforts;
    std::unique_ptr<WindowScaling> scaling;
};

TEST_F(ComfortSettings, StoredValuesAreTakenWithinWhatTheWindowOffers) {
    const struct {
        QVariant page, chars;
        AutoTiming expected;
    } cases[] = {
        {-5, 99999, {kMinPageMs, kMaxCharMs}},
        {1'000'000, -1, {kMaxPageMs, kMinCharMs}},
        {QStringLiteral("soon"), QVariant(), {1500, 60}},  // no number: the default
        {2500, 30, {2500, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page.toString().toStdString());
        store(QStringLiteral("auto/pageMs"), c.page);
        store(QStringLiteral("auto/charMs"), c.chars);
        const AutoTiming got = readAutoTiming();
        EXPECT_EQ(got.pageMs, c.expected.pageMs);
        EXPECT_EQ(got.charMs, c.expected.charMs);
    }
    EXPECT_FALSE(readSkipAll());
    store(QStringLiteral("skip/all"), true);
    EXPECT_TRUE(readSkipAll());
}

TEST_F(ComfortSettings, TheWindowChangesAndRemembersEachSetting) {
    run();
    // At the end of the settings menu, after the game's own items in their order.
    QStringList items;
    for (QAction* a : form->config->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{QStringLiteral("効果音"), QStringLiteral("VOICE"), QStringLiteral("BGM"),
                                  QStringLiteral("-"), QStringLiteral("環境設定…")}));
    EXPECT_EQ(form->config->actions().last()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    ASSERT_EQ(window(), nullptr);
    form->config->actions().last()->trigger();
    SettingsWindow* w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("環境設定"));
    EXPECT_TRUE(w->skipRead->isChecked());
    EXPECT_EQ(w->pageMs->value(), 1500);

    w->skipAll->click();
    EXPECT_TRUE(comforts->skipAll());
    EXPECT_EQ(stored(QStringLiteral("skip/all")).toBool(), true);
    w->pageMs->setValue(2200);
    w->charMs->setValue(999);  // no more than it offers
    EXPECT_EQ(comforts->timing().pageMs, 2200);
    EXPECT_EQ(comforts->timing().charMs, kMaxCharMs);
    EXPECT_EQ(stored(QStringLiteral("auto/pageMs")).toInt(), 2200);
    w->scale->setCurrentIndex(w->scale->findData(2));
    EXPECT_EQ(scaling->scale(), 2);
    EXPECT_EQ(stored(QStringLiteral("window/scale")).toInt(), 2);
    w->fit->setCurrentIndex(w->fit->findData(int(ScaleMode::Whole)));
    EXPECT_EQ(scaling->mode(), ScaleMode::Whole);
    w->fullScreen->click();
    EXPECT_TRUE(scaling->fullScreen());
    EXPECT_FALSE(w->scale->isEnabled());
    w->fullScreen->click();
    EXPECT_FALSE(scaling->fullScreen());

    // The keys change them too; the window shows what holds when opened again.
    w->close();
    scaling->nextMode();
    form->config->actions().last()->trigger();
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->fit->currentData().toInt(), int(ScaleMode::Sharp));
    EXPECT_TRUE(window()->skipAll->isChecked());

    // The next start reads them back.
    comforts.reset();
    comforts = std::make_unique<tess::Comforts>(*form, readAutoTiming());
    EXPECT_TRUE(comforts->skipAll());
    EXPECT_EQ(comforts->timing().pageMs, 2200);
}

// A save shows nothing, as in the game itself, unless the reader asks for a word on it.
TEST_F(ComfortSettings, ASaveIsConfirmedBesideTheWindowOnlyWhenAskedFor) {
    run();
    form->Timer2_Timer();
    form->Timer2_Timer();
    form->Timer2_Timer();
    form->NewGameImage_Click();
    form->save[3]->trigger();
    EXPECT_TRUE(!comforts->notice().label() || !comforts->notice().label()->isVisible());

    form->config->actions().last()->trigger();
    ASSERT_NE(window(), nullptr);
    EXPECT_FALSE(window()->saveNotice->isChecked());
    window()->saveNotice->click();
    EXPECT_EQ(stored(QStringLiteral("notice/save")).toBool(), true);
    form->save[3]->trigger();
    ASSERT_NE(comforts->notice().label(), nullptr);
    EXPECT_EQ(comforts->notice().label()->text(), QStringLiteral("セーブ３に保存しました"));
    EXPECT_TRUE(comforts->notice().label()->isVisible());
    EXPECT_NE(comforts->notice().label()->window(), form->window());  // no widget of the game's
    comforts.reset();
    comforts = std::make_unique<tess::Comforts>(*form, readAutoTiming());
    EXPECT_TRUE(comforts->saveNotice());
}

// The size list offers only the sizes this screen holds; the others show, greyed. Free
// resizing is chosen here, and remembered.
TEST_F(ComfortSettings, TheSizesOfferedAreTheOnesTheScreenHolds) {
    run(QRect(0, 0, 1400, 1300));  // room for 2x, not 3x
    form->config->actions().last()->trigger();
    SettingsWindow* w = window();
    ASSERT_NE(w, nullptr);
    const auto* items = qobject_cast<QStandardItemModel*>(w->scale->model());
    ASSERT_NE(items, nullptr);
    std::vector<bool> enabled;
    for (int i = 0; i < w->scale->count(); ++i) enabled.push_back(items->item(i)->isEnabled());
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, false, false}));

    EXPECT_FALSE(w->resizable->isChecked());
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    w->resizable->click();
    EXPECT_TRUE(scaling->resizable());
    EXPECT_NE(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(stored(QStringLiteral("window/resizable")).toBool(), true);
}

// Under the language, how a translation is read: each box, ticked, changes the page on
// screen or what the tools are sent at once, and is remembered; unticked, the page and
// the tools have the translation alone, unmarked.
TEST_F(ComfortSettings, TheWaysOfReadingATranslationAreTickedUnderTheLanguage) {
    game.script({QStringLiteral("あさ。"), QStringLiteral("."), QStringLiteral("よる。"), QStringLiteral("."),
                 QStringLiteral("まだです。"), QStringLiteral("."), QStringLiteral(".E")});
    run();
    form->Timer2_Timer();
    form->Timer2_Timer();
    form->Timer2_Timer();
    form->NewGameImage_Click();
    form->translation().set(
        translationOf(game, {{QStringLiteral("あさ。"), QStringLiteral("Morning.")}, {QStringLiteral("よる。"), QStringLiteral("Night.")}}));
    comforts->setClipboardMode(true);
    const auto advance = [&] {
        form->imgAhead_Click();
        for (int i = 0; i < 100 && form->EffectKind != 0; ++i) form->Timer1_Timer();
    };
    const auto rows = [&] {
        QStringList texts;
        for (const auto& row : form->Label1->otherLines()) texts << row.text;
        return texts;
    };
    form->config->actions().last()->trigger();
    SettingsWindow* w = window();
    ASSERT_NE(w, nullptr);

    const struct {
        QCheckBox* box;
        const char* name;
        const char* key;
    } boxes[] = {{w->bilingual, "訳文の下に原文も表示する", "translation/bilingual"},
                 {w->sendBoth, "クリップボードと --print-text に原文と訳文を両方送る", "translation/sendBoth"},
                 {w->translatorView, "翻訳者向けの表示 (未訳の行に印、K で項目名)", "translation/translatorView"}};
    for (const auto& c : boxes) {
        SCOPED_TRACE(c.key);
        EXPECT_FALSE(c.box->isChecked());
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(c.box);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->role(), QAccessible::CheckBox);
        EXPECT_EQ(box->text(QAccessible::Name), QString::fromUtf8(c.name));
    }
    // Unticked: the translation alone, on screen and on the clipboard.
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Morning.")});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Morning."));

    // The original under the translation, at once.
    w->bilingual->click();
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Morning."), QStringLiteral("あさ。")}));
    w->bilingual->click();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Morning.")});

    // Both sent: the screen as it was, the next page's text sent original first.
    w->sendBoth->click();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Morning.")});
    advance();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Night.")});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("よる。\nNight."));
    w->sendBoth->click();
    advance();
    // A page with nothing translated: the window's own text, unless the translator's view
    // marks it.
    EXPECT_EQ(page(), QStringLiteral("まだです。\r\n"));
    EXPECT_FALSE(form->Label1->showsOtherLines());
    w->translatorView->click();
    ASSERT_TRUE(form->Label1->showsOtherLines());
    EXPECT_EQ(rows(), QStringList{QStringLiteral("まだです。")});
    EXPECT_EQ(form->Label1->otherLines()[0].colour, tess::PageLanguage::markOf(translation::LineStanding::Untranslated));

    // Remembered, and shown ticked when the window opens at the next start.
    w->bilingual->click();
    for (const auto& c : boxes) EXPECT_EQ(stored(QString::fromUtf8(c.key)).toBool(), c.box != w->sendBoth) << c.key;
    w->close();
    comforts.reset();
    comforts = std::make_unique<tess::Comforts>(*form, readAutoTiming());
    SettingsWindow again(form.get(), *comforts, scaling.get());
    EXPECT_TRUE(again.bilingual->isChecked());
    EXPECT_FALSE(again.sendBoth->isChecked());
    EXPECT_TRUE(again.translatorView->isChecked());
}

// A screen reader hears each list by the label beside it and with its chosen entry, given
// as the list's text (the one way readers find a closed list's value; that a new entry is
// said as the arrows choose it, the Orca test hears). The skip choices are a group named
// by their label.
TEST_F(ComfortSettings, ScreenReadersHearEachListsLabelAndChosenEntry) {
    run();
    form->config->actions().last()->trigger();
    SettingsWindow* w = window();
    ASSERT_NE(w, nullptr);
    const struct {
        QComboBox* list;
        const char* label;
        const char* value;
    } lists[] = {{w->scale, "ウィンドウの大きさ:", "1倍"}, {w->fit, "画面に合わせる:", "くっきり"}};
    for (const auto& c : lists) {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(c.list);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->role(), QAccessible::ComboBox);
        EXPECT_EQ(list->text(QAccessible::Name), QString::fromUtf8(c.label));
        EXPECT_EQ(list->text(QAccessible::Value), QString::fromUtf8(c.value));
        QAccessibleTextInterface* text = list->textInterface();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(0, text->characterCount()), QString::fromUtf8(c.value));
    }

    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(w->skipRead)->parent();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), QStringLiteral("スキップ (Ctrl):"));
}

}  // namespace
}  // namespace tess::test

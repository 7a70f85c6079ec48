// SPDX-License-Identifier: GPL-3.0-or-later
// The player's own words (menus, message boxes, notices, the settings window): Japanese
// as written, or English when the game's translation or the desktop asks for it; the
// menus follow a change at once, and going back shows exactly the Japanese of before.
#include "app/scaling.h"
#include "app/translations.h"
#include "comforts/comforts.h"
#include "comforts/settings_window.h"
#include "support/form_fixture.h"
#include "translation/active_translation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSettings>
#include <QTemporaryDir>

namespace tess::test {
namespace {

// Each row gives the game translation's language (empty for none), the desktop's languages in
// order of preference, and the player language expected, where empty means the Japanese strings as
// written. The rows show the game's language going before the desktop's, a region dropped ("en_US"
// gives "en"), and the desktop's list walked in order, so "fr" then "en" gives "en" while "ja"
// then "en" leaves the result empty.
TEST(PlayerLanguage, ChosenFromTheGamesTranslationThenTheDesktop) {
    // Both lists carry the region and script forms a desktop reports; the en-GB row also gives
    // "en", so only the language part decides.
    const QStringList english{QStringLiteral("en-US"), QStringLiteral("en-Latn-US"), QStringLiteral("en")};
    const QStringList japanese{QStringLiteral("ja-JP"), QStringLiteral("ja-Jpan-JP"), QStringLiteral("ja")};
    const struct {
        QString game;
        QStringList desktop;
        QString expected;
    } cases[] = {
        {{}, {}, {}},  // a C locale: the strings as written
        {{}, english, QStringLiteral("en")},
        {{}, {QStringLiteral("en-GB"), QStringLiteral("en-Latn-GB")}, QStringLiteral("en")},
        {{}, japanese, {}},
        {{}, {QStringLiteral("fr-FR"), QStringLiteral("fr")}, {}},          // no catalogue: as written
        {{}, {QStringLiteral("fr"), QStringLiteral("en")}, QStringLiteral("en")},  // the first that has one
        {{}, {QStringLiteral("ja"), QStringLiteral("en")}, {}},
        {QStringLiteral("en"), japanese, QStringLiteral("en")},  // the game's translation first
        {QStringLiteral("en_US"), {}, QStringLiteral("en")},
        {QStringLiteral("pt_BR"), english, QStringLiteral("en")},
        {QStringLiteral("pt_BR"), japanese, {}},
        {QStringLiteral("pt_BR"), {}, QStringLiteral("en")},  // a reader of a translation, with no better match
    };
    // The failure message names both inputs, since SCOPED_TRACE is not used for these rows.
    for (const auto& c : cases)
        EXPECT_EQ(playerLanguageFor(c.game, c.desktop), c.expected) << c.game.toStdString() << " on "
                                                                    << c.desktop.join(u',').toStdString();
}

// Each test gets a started game whose form carries the comforts, the window scaling and the
// settings menu item, so every string in the menus and the settings window exists before it is
// checked.
class PlayerLanguageTest : public FormTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        // QSettings user-scope files go into the temporary folder, so neither the comforts nor the
        // settings window read or write the real preferences.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        game.script({QStringLiteral("text"), QStringLiteral(".k")});
        start();
        comforts = std::make_unique<Comforts>(*form, readAutoTiming());
        // The scaling is given a fixed 4000 x 3000 rectangle, so what it sets up does not depend
        // on the machine running the test.
        scaling = std::make_unique<WindowScaling>(*form, std::nullopt, false, [] { return QRect(0, 0, 4000, 3000); });
        // openSettings triggers the config menu's last action, so this item has to be the last one
        // added to that menu.
        addSettingsItem(*form, *form->config, *comforts, scaling.get());
        // The desktop's languages do not count here: a C locale's.
        followGameTranslation(form->translation(), {});
    }
    // The language goes back to the strings as written so no later test starts in English;
    // comforts and scaling were built on *form, so they are reset before it.
    void TearDown() override {
        installPlayerLanguage(QString(), {});
        comforts.reset();
        scaling.reset();
        form.reset();
    }
    // A translation of the game into `language` (no entries: its language is what counts).
    void chooseTranslation(const QString& language) {
        // A bare PO header with only a charset and a Language line; parse returns a variant that
        // holds a Catalog on success, which is asserted before it is taken out.
        const std::string po = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Language: " +
                               language.toStdString() + "\\n\"\n";
        auto parsed = translation::Catalog::parse(po, QStringLiteral("test.po"));
        ASSERT_TRUE(std::holds_alternative<translation::Catalog>(parsed));
        auto catalog = std::make_shared<const translation::Catalog>(std::get<translation::Catalog>(std::move(parsed)));
        form->translation().set({catalog, std::make_shared<const std::vector<translation::ScriptEntry>>(), {}, {}});
    }
    // The order is the system menu's title and actions, the save slots, the settings menu's title
    // and actions without separators, then the on, off and version items; the expected lists in
    // the test below follow it word for word.
    QStringList menus() const {
        QStringList words{form->SystemMenu->title()};
        for (QAction* a : form->SystemMenu->actions()) words << a->text();
        for (QAction* a : form->SaveMenu->actions()) words << a->text();
        words << form->config->title();
        for (QAction* a : form->config->actions())
            if (!a->isSeparator()) words << a->text();
        words << form->SEOn->text() << form->SEOff->text() << form->VerData->text();
        return words;
    }
    // Returns null if no settings window was created as a child of the form.
    SettingsWindow* openSettings() {
        form->config->actions().last()->trigger();
        return form->findChild<SettingsWindow*>();
    }
    // Requests are cleared first so only the box from this load is seen; slot 4 holds no save in
    // this game folder, and value(0) gives an empty string if no box came up.
    QString loadEmptySlot() {
        media.requests.clear();
        form->LoadSlot(4);
        return media.only(QStringLiteral("msgbox ")).value(0);
    }

    QTemporaryDir config;
    std::unique_ptr<Comforts> comforts;
    std::unique_ptr<WindowScaling> scaling;
};

TEST_F(PlayerLanguageTest, EnglishIsShownWithAnEnglishTranslationAndTheJapaneseComesBackWithout) {
    const QStringList japanese{
        QStringLiteral("システム"), QStringLiteral("ニューゲーム"), QStringLiteral("セーブ"), QStringLiteral("ロード"),
        QStringLiteral("おわり"), QStringLiteral("セーブ１"), QStringLiteral("セーブ２"), QStringLiteral("セーブ３"),
        QStringLiteral("セーブ４"), QStringLiteral("セーブ５"), QStringLiteral("セーブ６"), QStringLiteral("設定"),
        QStringLiteral("効果音"), QStringLiteral("VOICE"), QStringLiteral("BGM"), QStringLiteral("環境設定…"),
        QStringLiteral("あり"), QStringLiteral("なし"), QStringLiteral("バージョン情報")};
    const QString japaneseBox = QStringLiteral("msgbox ロード セーブ４にはデータがありません。");
    EXPECT_EQ(playerLanguage(), QString());
    EXPECT_EQ(menus(), japanese);
    EXPECT_EQ(loadEmptySlot(), japaneseBox);
    EXPECT_EQ(form->NewGameImage->accessibleName(), QStringLiteral("ニューゲーム"));

    // Only the translation's language changes, yet the menus, the message box, the accessible name
    // and the settings window below must all be English.
    chooseTranslation(QStringLiteral("en"));
    EXPECT_EQ(playerLanguage(), QStringLiteral("en"));
    // The menus at once, without reopening anything.
    EXPECT_EQ(menus(), (QStringList{QStringLiteral("System"), QStringLiteral("New Game"), QStringLiteral("Save"),
                                    QStringLiteral("Load"), QStringLiteral("Quit"), QStringLiteral("Save 1"),
                                    QStringLiteral("Save 2"), QStringLiteral("Save 3"), QStringLiteral("Save 4"),
                                    QStringLiteral("Save 5"), QStringLiteral("Save 6"), QStringLiteral("Settings"),
                                    QStringLiteral("Sound effects"), QStringLiteral("VOICE"), QStringLiteral("BGM"),
                                    QStringLiteral("Preferences…"), QStringLiteral("On"), QStringLiteral("Off"),
                                    QStringLiteral("About")}));
    EXPECT_EQ(loadEmptySlot(), QStringLiteral("msgbox Load Slot 4 holds no save."));
    EXPECT_EQ(form->NewGameImage->accessibleName(), QStringLiteral("New game"));
    SettingsWindow* w = openSettings();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Preferences"));
    EXPECT_EQ(w->fullScreen->text(), QStringLiteral("Full screen"));
    EXPECT_EQ(w->fit->itemText(0), QStringLiteral("Sharp"));
    EXPECT_EQ(w->scale->itemText(1), QStringLiteral("2×"));
    // Deleted so that the later openSettings finds the window it opens and not this one.
    delete w;

    // Back to the original: exactly the words of before, the settings window's too.
    form->translation().clear();
    // Clearing the translation must bring back the empty language and exactly the Japanese lists
    // from the start of the test.
    EXPECT_EQ(playerLanguage(), QString());
    EXPECT_EQ(menus(), japanese);
    EXPECT_EQ(loadEmptySlot(), japaneseBox);
    EXPECT_EQ(form->NewGameImage->accessibleName(), QStringLiteral("ニューゲーム"));
    w = openSettings();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("環境設定"));
    EXPECT_EQ(w->fullScreen->text(), QStringLiteral("フルスクリーン"));
    EXPECT_EQ(w->scale->itemText(1), QStringLiteral("2倍"));
}

TEST_F(PlayerLanguageTest, AReloadOfTheSameLanguageChangesNothing) {
    chooseTranslation(QStringLiteral("en"));
    int changes = 0;
    QObject watcher;  // (goes with `changes`: the tear-down changes the language again)
    whenLanguageChanges(&watcher, [&changes] { ++changes; });
    ASSERT_EQ(changes, 1);  // (once at once)
    // "en_US" comes down to the same "en", so no change is signalled and the menus stay English.
    chooseTranslation(QStringLiteral("en_US"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(form->SystemMenu->title(), QStringLiteral("System"));
}

}  // namespace
}  // namespace tess::test

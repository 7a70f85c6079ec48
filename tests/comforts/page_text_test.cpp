// SPDX-License-Identifier: GPL-3.0-or-later
// The page's text for a reader's tools: the clipboard (C), the one-line form for a pipe,
// Qt's dialogs in the user's language, and what a screen reader finds in the window.
#include "app/translations.h"
#include "comforts/accessibility.h"
#include "comforts/comforts.h"
#include "comforts/page_text.h"
#include "support/form_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

namespace tess::test {
namespace {

TEST(PageText, KeepsTheScriptsLinesAndDropsTheWindowsLineEnds) {
    const struct {
        const char* page;
        const char* forTools;
        const char* oneLine;
    } cases[] = {
        {"「おはよう」\r\n窓をあけた。\r\n", "「おはよう」\n窓をあけた。", "「おはよう」窓をあけた。"},
        {"one line\r\n", "one line", "one line"},
        {"Hello\r\nworld 2\r\n\r\n\r\n", "Hello\nworld 2", "Hello world 2"},  // a space only between Latin letters
        {"ABC\r\n。DEF\r\n", "ABC\n。DEF", "ABC。DEF"},
        {"\r\n", "", ""},
        {"a\r\n\r\nb\r\n", "a\n\nb", "a b"},
        // A translation's sentences run on from line to line.
        {"by the sea.\r\nTalmo\r\n", "by the sea.\nTalmo", "by the sea. Talmo"},
        {"today.\u201D\r\n\u201CKnock!\r\n", "today.\u201D\n\u201CKnock!", "today.\u201D \u201CKnock!"},
        {"「おはよう」。\r\nABC\r\n", "「おはよう」。\nABC", "「おはよう」。ABC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(pageForTools(QString::fromUtf8(c.page)), QString::fromUtf8(c.forTools));
        EXPECT_EQ(pageAsOneLine(QString::fromUtf8(c.page)), QString::fromUtf8(c.oneLine));
    }
    EXPECT_EQ(captionsForTools({QStringLiteral("はい"), QStringLiteral(""), QStringLiteral("いいえ")}),
              QStringLiteral("はい\nいいえ"));
}

TEST(QtTranslations, AJapaneseDesktopGetsJapaneseButtons) {
    QTranslator* ja = loadQtTranslations(QLocale(QLocale::Japanese, QLocale::Japan));
    ASSERT_NE(ja, nullptr) << "Qt's translations are not installed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
    QCoreApplication::removeTranslator(ja);
    delete ja;
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

class ReadersTools : public FormTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        // As the player does: the controls' roles before the window is made.
        installAccessibleControls();
        game.script({
            QStringLiteral("「おはよう」"),
            QStringLiteral("窓をあけた。"),
            QStringLiteral("."),
            QStringLiteral(".s"),
            QStringLiteral("Skip"),
            QStringLiteral("はい"),
            QStringLiteral("Skip"),
            QStringLiteral("いいえ"),
            QStringLiteral("-"),
            QStringLiteral("after"),
            QStringLiteral("."),
        });
    }
    void TearDown() override { comforts.reset(); }
    void startWithComforts() {
        start();
        for (int i = 0; i < 3; ++i) form->Timer2_Timer();
        comforts = std::make_unique<tess::Comforts>(*form, AutoTiming{});
        form->NewGameImage_Click();
    }
    void key(Qt::Key k) { QTest::keyClick(form.get(), k); }

    QTemporaryDir config;
    std::unique_ptr<tess::Comforts> comforts;
};

// C puts each page, and a choice's captions, on the clipboard as they come; off again,
// the clipboard is left alone.
TEST_F(ReadersTools, ClipboardModeSendsEachPageAndTheCaptions) {
    startWithComforts();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("mine"));
    key(Qt::Key_C);  // on: the page on screen at once
    EXPECT_TRUE(comforts->clipboardMode());
    EXPECT_EQ(clipboard->text(), QStringLiteral("「おはよう」\n窓をあけた。"));
    key(Qt::Key_Space);
    EXPECT_EQ(clipboard->text(), QStringLiteral("はい\nいいえ"));
    key(Qt::Key_1);
    EXPECT_EQ(clipboard->text(), QStringLiteral("after"));
    key(Qt::Key_C);
    EXPECT_FALSE(comforts->clipboardMode());
    clipboard->setText(QStringLiteral("mine"));
    key(Qt::Key_PageUp);
    EXPECT_EQ(clipboard->text(), QStringLiteral("mine"));
    // Remembered for the next start.
    EXPECT_FALSE(readClipboardMode());
    key(Qt::Key_C);
    EXPECT_TRUE(readClipboardMode());
}

// Every control a screen reader can reach has a name and a role; the text window's text
// is the page; a choice's captions are buttons that can be pressed; the gallery's grid
// holds one picture per thumbnail, seen or not.
TEST_F(ReadersTools, TheWindowAsAScreenReaderFindsIt) {
    game.write("endlist.dat", "4\r\n1\r\n1\r\n1\r\n1\r\n");
    game.write("cgmode.dat", "20\r\n#TRUE#\r\n#FALSE#\r\n#TRUE#\r\n");
    start();
    comforts = std::make_unique<tess::Comforts>(*form, AutoTiming{});
    for (int i = 0; i < 3; ++i) form->Timer2_Timer();
    auto iface = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w); };
    const std::pair<QWidget*, QString> buttons[] = {
        {form->NewGameImage, QStringLiteral("ニューゲーム")}, {form->LoadGameImage, QStringLiteral("ロード")},
        {form->CGImage, QStringLiteral("CGモード")},          {form->SceneImage, QStringLiteral("シーン回想")},
        {form->MusicImage, QStringLiteral("音楽鑑賞")},       {form->AnimeImage, QStringLiteral("ムービー鑑賞")},
        {form->EndImage, QStringLiteral("おわり")},           {form->imgAhead, QStringLiteral("次へ")},
        {form->SystemBack, QStringLiteral("戻る")},
    };
    for (const auto& [widget, name] : buttons) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_NE(iface(widget), nullptr);
        EXPECT_EQ(iface(widget)->role(), QAccessible::Button);
        EXPECT_EQ(iface(widget)->text(QAccessible::Name), name);
    }
    // The gallery: pictures 1 and 3 seen, 2 not; a press opens one.
    iface(form->CGImage)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(form->CGMode);
    QAccessibleInterface* area = iface(form->Picture1);
    ASSERT_GE(area->childCount(), 16);
    EXPECT_EQ(area->child(0)->text(QAccessible::Name), QStringLiteral("CG 1"));
    EXPECT_EQ(area->child(1)->text(QAccessible::Name), QStringLiteral("CG 2（まだ見ていない）"));
    EXPECT_EQ(area->child(0)->role(), QAccessible::Graphic);
    EXPECT_EQ(area->indexOfChild(area->child(2)), 2);
    EXPECT_EQ(area->child(5)->rect().topLeft() - area->rect().topLeft(), QPoint(2 + 160, 2 + 120));
    area->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(form->CGFullView);
    form->SystemBack_Click();
    form->SystemBack_Click();
    ASSERT_FALSE(form->CGMode);
    EXPECT_NE(area->child(0)->role(), QAccessible::Graphic);  // no thumbnails off the grid

    // The story: the page, then the choice's captions as buttons.
    form->NewGameImage_Click();
    QAccessibleInterface* text = iface(form->Label1);
    EXPECT_EQ(text->role(), QAccessible::StaticText);
    // Named by its lines, without the blanks and line ends around them.
    EXPECT_EQ(text->text(QAccessible::Name), QStringLiteral("「おはよう」\n窓をあけた。"));
    ASSERT_NE(text->textInterface(), nullptr);
    EXPECT_EQ(text->textInterface()->text(0, 6), QStringLiteral("「おはよう」"));
    key(Qt::Key_Space);
    for (int i : {0, 1}) {
        EXPECT_EQ(iface(form->lblSel[i])->role(), QAccessible::Button);
        EXPECT_EQ(iface(form->lblSel[i])->text(QAccessible::Name), i == 0 ? QStringLiteral("はい") : QStringLiteral("いいえ"));
    }
    iface(form->lblSel[1])->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(form->Label1->text(), QStringLiteral("after\r\n"));
}

// The gallery's thumbnails are told by the comforts: once they are gone the picture area
// has none (nothing is asked of what is no more), and new comforts bring them back.
TEST_F(ReadersTools, TheGalleryThumbnailsGoWithTheComfortsThatTellThem) {
    game.write("endlist.dat", "4\r\n1\r\n1\r\n1\r\n1\r\n");
    game.write("cgmode.dat", "20\r\n#TRUE#\r\n#FALSE#\r\n#TRUE#\r\n");
    start();
    comforts = std::make_unique<tess::Comforts>(*form, AutoTiming{});
    for (int i = 0; i < 3; ++i) form->Timer2_Timer();
    form->CGImage_Click();
    ASSERT_TRUE(form->CGMode);
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(form->Picture1);
    const int withCells = area->childCount();
    ASSERT_GE(withCells, 16);
    comforts.reset();
    EXPECT_EQ(area->childCount(), withCells - 16);
    comforts = std::make_unique<tess::Comforts>(*form, AutoTiming{});
    EXPECT_EQ(area->childCount(), withCells);
    EXPECT_EQ(area->child(0)->text(QAccessible::Name), QStringLiteral("CG 1"));
}

}  // namespace
}  // namespace tess::test

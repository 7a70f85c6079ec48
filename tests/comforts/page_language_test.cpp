// SPDX-License-Identifier: GPL-3.0-or-later
// The story's text in the language read, through the real window: translated pages
// wrapped in the text window and split across advances, captions fitted, the original
// at a key or under the translation, a change of language taken at once, the tools told
// the text on screen, and nothing of the story's state touched by any of it.
#include "app/reader_preferences.h"
#include "app/text_pipe.h"
#include "comforts/accessibility.h"
#include "comforts/comforts.h"
#include "support/form_fixture.h"
#include "support/translation_of.h"
#include "translation/catalog.h"
#include "translation/layout.h"
#include "translation/script_text.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QTest>
#include <fcntl.h>
#include <map>
#include <set>
#include <unistd.h>

namespace tess::test {
namespace {

using translation::ActiveTranslation;
using translation::Catalog;
using translation::ScriptEntry;

const QString kLong = QStringLiteral(
    "The tide came in slowly over the flat sand, and the gulls rose one after another from the breakwater while "
    "the lighthouse keeper counted the boats that had not yet come home, and there were still three of them out "
    "beyond the point when the first lamp of the evening was lit in the harbour master's window.");
const QString kLongCaption = QStringLiteral("Yes, follow the narrow path down the cliff to the old boathouse by the water");

class PageLanguage : public FormTest {
protected:
    void SetUp() override {
        game.picture("data/011.jpg", QColor(20, 40, 90));
        game.script({
            QStringLiteral(".c 11"),
            QStringLiteral("あさ。"),
            QStringLiteral("."),
            QStringLiteral("ながいページ。"),
            QStringLiteral("."),
            QStringLiteral("まだです。"),
            QStringLiteral("あいまいです。"),
            QStringLiteral("."),
            QStringLiteral("えらんで。"),
            QStringLiteral(".s"),
            QStringLiteral("yes"),
            QStringLiteral("はい"),
            QStringLiteral("no"),
            QStringLiteral("いいえ"),
            QStringLiteral("-"),
            QStringLiteral(".yes"),
            QStringLiteral("おわり。"),
            QStringLiteral("."),
            QStringLiteral(".E"),
            QStringLiteral(".no"),
            QStringLiteral("おわり。"),
            QStringLiteral("."),
            QStringLiteral(".E"),
        });
    }
    void TearDown() override { comforts.reset(); }

    void startWithComforts() {
        comforts.reset();  // they belong to the form that goes now
        installAccessibleControls();  // (before the window, as the program does)
        start();
        form->SEFlag = form->VoiceFlag = form->BGMFlag = 1;
        toTitle();
        comforts = std::make_unique<tess::Comforts>(*form, AutoTiming{1500, 60}, &read);
        media.requests.clear();
        form->NewGameImage_Click();
        finishTransition();
    }
    void finishTransition() {
        for (int i = 0; i < 100 && form->EffectKind != 0; ++i) form->Timer1_Timer();
    }
    std::vector<ScriptEntry> entries() const { return scriptEntriesOf(game); }
    ActiveTranslation::State stateOf(const std::map<QString, QString>& translated, const std::set<QString>& fuzzy,
                                     const char* language) const {
        return translationOf(game, translated, fuzzy, language);
    }
    // The fixture in English: the long page, the first caption, the ending; one line left
    // untranslated and one fuzzy, the second caption untranslated.
    ActiveTranslation::State english() const {
        return stateOf({{QStringLiteral("あさ。"), QStringLiteral("Morning.")},
                              {QStringLiteral("ながいページ。"), kLong},
                              {QStringLiteral("あいまいです。"), QStringLiteral("A guess.")},
                              {QStringLiteral("えらんで。"), QStringLiteral("Choose.")},
                              {QStringLiteral("はい"), kLongCaption},
                              {QStringLiteral("おわり。"), QStringLiteral("The end.")}},
                             {QStringLiteral("あいまいです。")}, "en");
    }
    ActiveTranslation::State french() const {
        return stateOf({{QStringLiteral("あさ。"), QStringLiteral("Le matin.")},
                        {QStringLiteral("ながいページ。"), QStringLiteral("Une page.")}},
                       {}, "fr");
    }
    bool choiceOnOffer() const { return form->capturePage().choice; }
    void advance() { form->imgAhead_Click(); finishTransition(); }
    void key(Qt::Key k) { QTest::keyClick(form.get(), k); }
    QString shown() const { return form->Label1->shownText(); }
    QImage screen() const { return form->Client->grab().toImage(); }
    tess::PageLanguage& language() { return comforts->pageLanguage(); }

    ReadRecord read;
    std::unique_ptr<tess::Comforts> comforts;
};

TEST_F(PageLanguage, WithoutATranslationEveryScreenIsAsBeforePixelForPixel) {
    // The game alone, page after page to the end.
    start();
    form->SEFlag = form->VoiceFlag = form->BGMFlag = 1;
    toTitle();
    form->NewGameImage_Click();
    finishTransition();
    std::vector<QImage> before;
    for (int i = 0; i < 6; ++i) {
        before.push_back(screen());
        if (choiceOnOffer()) form->lblSel_Click(0);
        else advance();
    }
    // With the comforts, and a translation set and taken away again on every page.
    startWithComforts();
    for (std::size_t i = 0; i < before.size(); ++i) {
        form->translation().set(english());
        form->translation().clear();
        EXPECT_EQ(screen(), before[i]) << "page " << i;
        EXPECT_FALSE(form->Label1->showsOtherLines());
        if (choiceOnOffer()) form->lblSel_Click(0);
        else advance();
    }
}

TEST_F(PageLanguage, ALongPageIsWrappedByWordsAndShownInPartsOneAdvanceEach) {
    startWithComforts();
    form->translation().set(english());
    EXPECT_EQ(shown(), QStringLiteral("Morning."));
    EXPECT_EQ(form->Label1->text(), QStringLiteral("あさ。\r\n"));  // the window's text is the script's
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form->Label1)->text(QAccessible::Name), QStringLiteral("Morning."));
    const QImage japanese = [&] {
        form->translation().clear();
        return screen();
    }();
    form->translation().set(english());
    EXPECT_NE(screen(), japanese);

    advance();
    ASSERT_GE(language().partCount(), 2);
    const QRect area = form->Label1->contentsRect();
    QStringList rows;
    for (const auto& part : language().parts()) {
        qreal height = 0;
        for (const JapaneseLabel::ShownLine& row : part) {
            const QFontMetricsF m(row.font);
            EXPECT_LE(m.horizontalAdvance(row.text), area.width()) << row.text.toStdString();
            height += std::ceil(m.lineSpacing());
            rows << row.text;
        }
        EXPECT_LE(height - std::ceil(QFontMetricsF(part.last().font).lineSpacing()) +
                      QFontMetricsF(part.last().font).height(),
                  area.height());
    }
    // Every word whole, in order.
    EXPECT_EQ(rows.join(u' '), kLong);

    // Each advance shows the next part; nothing of the story moves until the last is read.
    const std::uint64_t position = form->ScenarioFile->position();
    const auto requests = media.requests;
    const auto lines = form->pageLines();
    const int backlogSize = int(comforts->backlog().entries().size());
    for (int part = 1; part < language().partCount(); ++part) {
        advance();
        EXPECT_EQ(language().part(), part);
        EXPECT_EQ(shown(), language().parts()[part].isEmpty() ? QString() : [&] {
            QStringList l;
            for (const auto& r : language().parts()[part]) l << r.text;
            return l.join(u'\n');
        }());
        EXPECT_EQ(form->ScenarioFile->position(), position);
        EXPECT_EQ(media.requests, requests);
        EXPECT_EQ(form->pageLines(), lines);
        EXPECT_EQ(int(comforts->backlog().entries().size()), backlogSize);
    }
    advance();
    EXPECT_NE(form->ScenarioFile->position(), position);
    EXPECT_TRUE(shown().startsWith(QStringLiteral("まだです。"))) << shown().toStdString();
}

TEST_F(PageLanguage, UntranslatedAndFuzzyLinesShowTheOriginalMarkedOnlyInTheTranslatorsView) {
    startWithComforts();
    form->translation().set(english());
    advance();
    while (language().part() + 1 < language().partCount()) advance();
    advance();
    // Neither line is translated: the window's own Japanese, as ever.
    EXPECT_EQ(shown(), QStringLiteral("まだです。\r\nあいまいです。\r\n"));
    EXPECT_FALSE(form->Label1->showsOtherLines());

    language().setTranslatorView(true);
    ASSERT_TRUE(form->Label1->showsOtherLines());
    const auto& rows = form->Label1->otherLines();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].colour, tess::PageLanguage::markOf(translation::LineStanding::Untranslated));
    EXPECT_EQ(rows[1].colour, tess::PageLanguage::markOf(translation::LineStanding::Fuzzy));
    EXPECT_NE(rows[0].colour, rows[1].colour);

    // K names the page's entries, for the translator to find them.
    key(Qt::Key_K);
    const QLabel* notice = NoticeBoard::of(*form).label();
    ASSERT_TRUE(notice);
    const auto all = entries();
    const auto context = [&](const QString& text) {
        return std::find_if(all.begin(), all.end(), [&](const ScriptEntry& e) { return e.text == text; })->context;
    };
    EXPECT_EQ(notice->text(), QStringLiteral("msgctxt: ") + context(QStringLiteral("まだです。")) + QStringLiteral(", ") +
                                  context(QStringLiteral("あいまいです。")));
    language().setTranslatorView(false);
    EXPECT_FALSE(form->Label1->showsOtherLines());
}

TEST_F(PageLanguage, CaptionsAreFittedToTheirLabelsAndToolsGetTheTextOnScreen) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    startWithComforts();
    auto pipe = std::make_unique<TextPipe>(fds[1], fds[1]);
    comforts->printPagesTo(*pipe);
    comforts->setClipboardMode(true);
    form->translation().set(english());
    for (int i = 0; i < 8 && !choiceOnOffer(); ++i) advance();
    ASSERT_TRUE(choiceOnOffer());

    // The long caption wrapped and made smaller until it fits; the other as it was.
    ClickLabel* first = form->lblSel[0];
    ASSERT_TRUE(first->showsOtherLines());
    EXPECT_EQ(first->text(), QStringLiteral("はい"));
    QStringList words;
    qreal height = 0;
    for (const auto& row : first->otherLines()) {
        const QFontMetricsF m(row.font);
        EXPECT_LE(m.horizontalAdvance(row.text), first->width());
        EXPECT_GE(row.font.pixelSize(), 12);
        height += m.lineSpacing();
        words << row.text;
    }
    EXPECT_GE(first->otherLines().size(), 2);
    EXPECT_LE(height - QFontMetricsF(first->otherLines().last().font).leading(), first->height() + 1);
    EXPECT_EQ(words.join(u' '), kLongCaption);
    // A screen reader finds it as it is shown.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(first)->text(QAccessible::Name), kLongCaption);
    EXPECT_FALSE(form->lblSel[1]->showsOtherLines());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kLongCaption + QStringLiteral("\nいいえ"));

    form->lblSel_Click(0);
    finishTransition();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("The end."));
    // The backlog in English too, the caption taken with it.
    comforts->openBacklog();
    const QString log = form->Client->findChild<BacklogView*>()->toPlainText();
    comforts->closeBacklog();
    EXPECT_TRUE(log.contains(QStringLiteral("Morning."))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("→ ") + kLongCaption)) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("まだです。"))) << log.toStdString();

    // --print-text: each page as a line in the language read, a choice as its captions.
    pipe.reset();
    QByteArray printed(1 << 16, '\0');
    const auto got = ::read(fds[0], printed.data(), printed.size());
    ::close(fds[0]);
    ::close(fds[1]);
    printed.truncate(std::max<qsizetype>(0, got));
    const QList<QByteArray> lines = printed.split('\n');
    EXPECT_TRUE(lines.contains("Choose.")) << printed.toStdString();
    EXPECT_TRUE(lines.contains(kLong.toUtf8()));
    EXPECT_TRUE(lines.contains((kLongCaption + QStringLiteral("\tいいえ")).toUtf8())) << printed.toStdString();
}

TEST_F(PageLanguage, TShowsTheOriginalAndThePreferenceShowsBoth) {
    startWithComforts();
    form->translation().set(english());
    comforts->setClipboardMode(true);
    EXPECT_EQ(shown(), QStringLiteral("Morning."));
    key(Qt::Key_T);
    EXPECT_TRUE(language().originalShown());
    EXPECT_EQ(shown(), QStringLiteral("あさ。\r\n"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("あさ。"));
    key(Qt::Key_T);
    EXPECT_EQ(shown(), QStringLiteral("Morning."));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Morning."));

    // Both: the original under the translation, a shade darker; the tools get both,
    // original first.
    language().setBilingual(true);
    ASSERT_TRUE(form->Label1->showsOtherLines());
    const auto& rows = form->Label1->otherLines();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].text, QStringLiteral("Morning."));
    EXPECT_EQ(rows[1].text, QStringLiteral("あさ。"));
    EXPECT_LT(rows[1].colour.alpha(), 255);
    EXPECT_EQ(language().pageText(comforts->history().currentPage()->pageText, form->pageLineOffsets()),
              QStringLiteral("あさ。\nMorning.\n"));
    // T still shows the original alone.
    key(Qt::Key_T);
    EXPECT_EQ(shown(), QStringLiteral("あさ。\r\n"));
    // A new page comes in the translation again.
    advance();
    EXPECT_FALSE(language().originalShown());
    EXPECT_TRUE(shown().startsWith(QStringLiteral("The tide"))) << shown().toStdString();
    language().setBilingual(false);
    // Remembered.
    EXPECT_FALSE(ReaderPreferences().flag(ReaderPreferences::bilingual));
}

TEST_F(PageLanguage, ChangingTheLanguageMidStoryRedrawsThePageAndAStepBackShowsTheNewOne) {
    startWithComforts();
    form->translation().set(english());
    advance();
    const PageState page = form->capturePage();
    const auto requests = media.requests;
    form->translation().set(french());
    EXPECT_EQ(shown(), QStringLiteral("Une page."));
    EXPECT_EQ(language().partCount(), 1);
    const PageState after = form->capturePage();
    EXPECT_EQ(after.position, page.position);
    EXPECT_EQ(after.shownText, page.shownText);
    EXPECT_EQ(after.pageLines, page.pageLines);
    EXPECT_EQ(media.requests, requests);

    ASSERT_TRUE(comforts->stepBack());
    EXPECT_EQ(shown(), QStringLiteral("Le matin."));
    form->translation().clear();
    EXPECT_EQ(shown(), QStringLiteral("あさ。\r\n"));
    EXPECT_FALSE(form->Label1->showsOtherLines());
}

// The story's state is the script's: the read record, the sound requests and the saves
// come out the same read in any language.
TEST_F(PageLanguage, TheReadRecordTheRequestsAndTheSavesAreTheSameInEveryLanguage) {
    struct Run {
        QStringList requests;
        std::vector<std::uint64_t> lines;  // every page's lines, as the read record keys them
        std::vector<bool> read;
        std::string slot;
    };
    auto play = [&](bool translated) {
        read = ReadRecord();
        startWithComforts();
        if (translated) form->translation().set(english());
        Run run;
        std::vector<std::uint64_t> last;
        for (int i = 0; i < 20 && !form->Ended; ++i) {
            // (A page shown in parts is one page of the story.)
            if (form->pageLines() != last) run.lines.insert(run.lines.end(), form->pageLines().begin(), form->pageLines().end());
            last = form->pageLines();
            if (choiceOnOffer()) {
                form->SaveSlot(1);
                form->lblSel_Click(1);
                finishTransition();
            } else {
                advance();
            }
        }
        run.requests = media.requests;
        for (std::uint64_t line : run.lines) run.read.push_back(read.contains(line));
        run.slot = game.read("save1.dat");
        comforts.reset();
        return run;
    };
    const Run japanese = play(false);
    const Run english = play(true);
    EXPECT_EQ(english.requests, japanese.requests);
    EXPECT_EQ(english.lines, japanese.lines);
    EXPECT_EQ(english.read, japanese.read);
    EXPECT_EQ(english.slot, japanese.slot);
    EXPECT_FALSE(japanese.lines.empty());
    EXPECT_FALSE(japanese.slot.empty());
}

}  // namespace
}  // namespace tess::test

namespace tess::test {
namespace {

// The whole English demo as a reader reads it, along each of the choices: every page in
// the text window (its parts no wider and no taller than the window, every word whole,
// in order), every caption fitted to its label.
TEST(PageLanguageDemo, EveryPageOfTheEnglishDemoFitsTheTextWindow) {
    const std::filesystem::path demo(TESSAROON_TEST_DEMO_GAME);
    if (!std::filesystem::exists(demo / "translations/en.po")) GTEST_SKIP() << "no demo game in " << demo;
    const auto english = Catalog::read(demo / "translations/en.po");
    ASSERT_TRUE(std::holds_alternative<Catalog>(english));
    auto catalog = std::make_shared<const Catalog>(std::get<Catalog>(english));

    int pagesSeen = 0, partsSeen = 0, captionsSeen = 0;
    for (const int take : {0, 1}) {
        FormOverGame game;
        std::filesystem::copy(demo, game.dir.path(), std::filesystem::copy_options::recursive);
        game.open();
        MainForm& form = *game.form;
        form.SEFlag = form.VoiceFlag = form.BGMFlag = 1;
        for (int i = 0; i < 3; ++i) form.Timer2_Timer();
        ReadRecord read;
        tess::Comforts comforts(form, AutoTiming{1500, 60}, &read);
        auto script = LineReader::open(demo / "datafile");
        form.translation().set({catalog, std::make_shared<const std::vector<ScriptEntry>>(translation::scriptEntries(*script)), {}, {}});
        form.NewGameImage_Click();
        const QRect area = form.Label1->contentsRect();
        for (int step = 0; step < 400 && form.storyOpen() && !form.TitleMode; ++step) {
            for (int i = 0; i < 100 && form.EffectKind != 0; ++i) form.Timer1_Timer();
            const PageState page = form.capturePage();
            if (page.choice) {
                for (int i : {0, 1}) {
                    ClickLabel* label = form.lblSel[std::size_t(i)];
                    ASSERT_TRUE(label->showsOtherLines()) << label->text().toStdString();
                    qreal height = -QFontMetricsF(label->otherLines().first().font).leading();
                    for (const auto& row : label->otherLines()) {
                        const QFontMetricsF m(row.font);
                        EXPECT_LE(m.horizontalAdvance(row.text), label->contentsRect().width()) << row.text.toStdString();
                        height += m.lineSpacing();
                    }
                    EXPECT_LE(height, label->contentsRect().height() + 1) << label->text().toStdString();
                    ++captionsSeen;
                }
                form.lblSel_Click(take);
                continue;
            }
            const tess::PageLanguage& language = comforts.pageLanguage();
            if (language.part() == 0 && !page.pageText.trimmed().isEmpty() && !page.lineOffsets.empty()) {
                ++pagesSeen;
                EXPECT_TRUE(form.Label1->showsOtherLines()) << page.pageText.toStdString();
                QStringList rows;
                for (const auto& part : language.parts()) {
                    ++partsSeen;
                    qreal used = 0;
                    for (const JapaneseLabel::ShownLine& row : part) {
                        const QFontMetricsF m(row.font);
                        EXPECT_LE(m.horizontalAdvance(row.text), area.width()) << row.text.toStdString();
                        EXPECT_FALSE(translation::isJapanese(row.text)) << row.text.toStdString();
                        used += std::ceil(m.lineSpacing());
                        rows << row.text;
                    }
                    const QFontMetricsF last(part.last().font);
                    EXPECT_LE(used - std::ceil(last.lineSpacing()) + last.height(), area.height());
                }
                // Every word whole and in its place: the rows are the translation again.
                QStringList words;
                for (const QString& line : language.pageText(page).split(u'\n'))
                    if (!line.trimmed().isEmpty()) words << line;
                EXPECT_EQ(rows.join(u' ').simplified(), words.join(u' ').simplified());
            }
            form.imgAhead_Click();
        }
    }
    EXPECT_GT(pagesSeen, 20);
    EXPECT_GT(captionsSeen, 0);
    EXPECT_GE(partsSeen, pagesSeen);
}

}  // namespace
}  // namespace tess::test

// SPDX-License-Identifier: GPL-3.0-or-later
// Latin text in the text window made for Japanese: wrapped by words, pages split, the
// translator's breaks kept, captions fitted; and the whole English demo laid out in the
// window's own width and lines.
#include "translation/catalog.h"
#include "translation/layout.h"
#include "platform/cp932.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

namespace tess::translation {
namespace {

// Every character 10 pixels wide: the cases read as columns.
qreal tenEach(QStringView s) { return 10.0 * s.size(); }

TEST(Layout, WrapsByWordsSplitsPagesAndKeepsTheTranslatorsBreaks) {
    struct Case {
        const char* name;
        QStringList lines;
        TextBox box;
        QList<QStringList> pages;
    };
    const QString japanese = QStringLiteral("海辺の町テッサルーンに、朝の光がさしこんだ。");  // 22 characters
    const Case cases[] = {
        {"fits as it is", {"a short line"}, {200, 3}, {{"a short line"}}},
        {"wraps at the last word that fits", {"the quick brown fox jumps"}, {150, 3}, {{"the quick brown", "fox jumps"}}},
        {"a word exactly the width", {"abcde fghij"}, {50, 3}, {{"abcde", "fghij"}}},
        {"blanks between words collapse", {"one    two"}, {200, 3}, {{"one two"}}},
        {"a word longer than a line is broken", {"go supercalifragilistic now"}, {80, 5},
         {{"go", "supercal", "ifragili", "stic now"}}},
        {"an indent stays", {"  quoted", "next"}, {200, 3}, {{"  quoted", "next"}}},
        {"a translator's line end", {"first\nsecond"}, {200, 3}, {{"first", "second"}}},
        {"an empty line stays a line", {"a", "", "b"}, {200, 3}, {{"a", "", "b"}}},
        {"a page longer than the window goes on", {"one two three four five six"}, {90, 2},
         {{"one two", "three"}, {"four five", "six"}}},
        {"lines of a page fill pages in order", {"aaa", "bbb", "ccc", "ddd"}, {200, 3}, {{"aaa", "bbb", "ccc"}, {"ddd"}}},
        {"a forced page break", {"title\n---page---", "text"}, {200, 3}, {{"title"}, {"text"}}},
        {"a break marker with blanks around it", {"a", "  ---page---  \nb"}, {200, 3}, {{"a"}, {"b"}}},
        {"a break at the start makes no empty page", {"---page---\na"}, {200, 3}, {{"a"}}},
        {"Japanese is kept whole and counted by its width", {"xy", japanese, "z"}, {150, 3}, {{"xy", japanese}, {"z"}}},
        {"a Japanese line that does not fit what is left starts a page", {"x", "y", japanese}, {150, 3},
         {{"x", "y"}, {japanese}}},
        {"nothing at all", {}, {200, 3}, {{}}},
    };
    for (const Case& c : cases) EXPECT_EQ(layOutPage(c.lines, Measure(tenEach), c.box), c.pages) << c.name;
    // Japanese lines are counted in the window's own font when it is given.
    const Measure wide([](QStringView s) { return 20.0 * s.size(); });
    EXPECT_EQ(layOutPage({"x", japanese}, Measure(tenEach), {300, 2}), (QList<QStringList>{{"x", japanese}}));
    EXPECT_EQ(layOutPage({"x", japanese}, Measure(tenEach), {300, 2}, &wide), (QList<QStringList>{{"x"}, {japanese}}));
}

// The same rules with the font translations are shown in, whose paragraphs Qt's own
// text layout breaks.
TEST(Layout, TheLatinFontFollowsTheSameRules) {
    const QFont font = latinFont(24);
    const Measure measure = measureOf(font);
    const QString longWord = QStringLiteral("Whoooo") + QString(80, u'o') + QStringLiteral("sh");
    const QStringList rows = wrapWords(QStringLiteral("A ") + longWord + QStringLiteral(" ends."), measure, 300);
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows.first(), QStringLiteral("A"));
    EXPECT_EQ(rows.join(QString()).remove(u' '), QStringLiteral("A") + longWord + QStringLiteral("ends."));
    for (const QString& row : rows) EXPECT_LE(measure(row), 300) << row.toStdString();

    const auto pages = layOutPage({QStringLiteral("Title\n---page---"), QStringLiteral("one two three four five six")},
                                  measure, {measure(u"one two three") + 1, 2});
    EXPECT_EQ(pages, (QList<QStringList>{{"Title"}, {"one two three", "four five six"}}));
    EXPECT_EQ(wrapWords(QStringLiteral("  indented"), measure, 300), QStringList{QStringLiteral("  indented")});
    EXPECT_EQ(wrapWords(QString(), measure, 300), QStringList{QString()});
}

// Every page of the English demo in the text window (645 pixels, as many lines of the
// Latin font as its 105 pixels show), in the font the package ships.
TEST(Layout, TheEnglishDemoFitsTheTextWindow) {
    const QFont font = latinFont(24);
    ASSERT_EQ(QFontInfo(font).family(), QStringLiteral("DejaVu Sans"));
    const TextBox box{645, linesIn(105, font)};
    ASSERT_GE(box.lines, 3);
    const Measure advance = measureOf(font);

    const std::filesystem::path demo(TESSAROON_TEST_DEMO_GAME);
    const auto read = Catalog::read(demo / "translations/en.po");
    ASSERT_TRUE(std::holds_alternative<Catalog>(read));
    const Catalog& english = std::get<Catalog>(read);
    auto script = LineReader::open(demo / "datafile");
    ASSERT_TRUE(script);
    const auto entries = scriptEntries(*script);

    // The story's pages: the runs of text lines between command lines.
    QList<QStringList> storyPages{{}};
    script->rewind();
    std::size_t next = 0;
    while (!script->atEnd()) {
        const std::uint64_t at = script->position();
        const std::string_view raw = script->readLine();
        if (!raw.empty() && raw.front() == '.') {
            if (!storyPages.last().isEmpty()) storyPages.append(QStringList());
            continue;
        }
        while (next < entries.size() && entries[next].offset < at) ++next;
        if (next < entries.size() && entries[next].offset == at && entries[next].kind == EntryKind::Line)
            storyPages.last() << english.translate(entries[next]).value_or(entries[next].text);
    }
    int wrapped = 0;
    // A row ends at a blank or after a hyphen, unless a word is longer than a row.
    auto rowsBreakBetweenWords = [&](const QString& paragraph, const QStringList& rows) {
        qsizetype at = 0;
        for (const QString& row : rows) {
            const QString text = row.trimmed();
            while (at < paragraph.size() && paragraph[at] == u' ') ++at;
            if (!QStringView(paragraph).mid(at).startsWith(text)) return false;
            at += text.size();
            const bool atEnd = at == paragraph.size();
            if (!atEnd && paragraph[at] != u' ' && !row.endsWith(u'-') && advance(row + paragraph[at]) <= box.width)
                return false;
        }
        return true;
    };
    for (const QStringList& page : storyPages) {
        if (page.isEmpty()) continue;
        const auto pages = layOutPage(page, advance, box);
        // The album's title stands on a page of its own.
        if (page.first().startsWith(QStringLiteral("— Talmo's Album —")))
            EXPECT_EQ(pages.first(), QStringList{QStringLiteral("— Talmo's Album —")});
        else
            EXPECT_EQ(pages.size(), 1);
        QStringList shown;
        for (const QStringList& p : pages) {
            EXPECT_LE(p.size(), box.lines) << p.join(u'|').toStdString();
            for (const QString& row : p) {
                EXPECT_LE(advance(row), box.width) << row.toStdString();
                if (!page.contains(row)) ++wrapped;
                shown << row;
            }
        }
        // Nothing is lost, and no word is split.
        QStringList paragraphs;
        for (const QString& line : page)
            for (const QString& part : line.split(u'\n'))
                if (part.trimmed() != QStringView(kPageBreak)) paragraphs << part;
        EXPECT_EQ(shown.join(QString()).remove(u' '), paragraphs.join(QString()).remove(u' '));
        for (const QString& paragraph : paragraphs) {
            const QStringList rows = wrapWords(paragraph, advance, box.width);
            EXPECT_TRUE(rowsBreakBetweenWords(paragraph, rows)) << rows.join(u'|').toStdString();
        }
    }
    // Lines longer than the window were wrapped.
    EXPECT_GT(wrapped, 0);
}

TEST(Layout, CaptionsAreWrappedThenShrunkToAFloorNeverCut) {
    // The caption labels: 593 x 41 pixels, 29-pixel text.
    QFont font = latinFont(24);
    font.setPixelSize(29);
    const QSizeF label(593, 41);
    struct Case {
        QString text;
        bool smaller;
        int rows;
        bool fits;
    };
    const Case cases[] = {
        {QStringLiteral("Hurry to the lighthouse"), false, 1, true},
        {QStringLiteral("Go the long way round by the beach, stopping to look at every shell"), true, 0, true},
        {QStringLiteral("Go the long way round by the beach, stopping to look at every shell on the sand"), true, 2,
         true},
        {QString(QStringLiteral("Walk along the beach once more and then ")).repeated(6), true, 0, false},
    };
    for (const Case& c : cases) {
        const FittedCaption fitted = fitCaption(c.text, font, label, 14);
        EXPECT_EQ(fitted.pixelSize < 29, c.smaller) << c.text.toStdString();
        EXPECT_EQ(fitted.fits, c.fits) << c.text.toStdString();
        if (c.rows) EXPECT_EQ(fitted.lines.size(), c.rows) << c.text.toStdString();
        if (!c.fits) EXPECT_EQ(fitted.pixelSize, 14);
        // Nothing is cut: every word is there, in order.
        EXPECT_EQ(fitted.lines.join(u' ').split(u' ', Qt::SkipEmptyParts), c.text.split(u' ', Qt::SkipEmptyParts));
        QFont at = font;
        at.setPixelSize(fitted.pixelSize);
        for (const QString& row : fitted.lines) EXPECT_LE(advanceOf(at)(row), label.width()) << row.toStdString();
    }
}

}  // namespace
}  // namespace tess::translation

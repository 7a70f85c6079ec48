// SPDX-License-Identifier: GPL-3.0-or-later
// The text window and the choice captions as drawn: ideographic spaces are full-width
// characters that take their room and wrap, and every other text looks as Qt's label
// draws it.
#include "support/form_fixture.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <cmath>
#include <functional>
#include <map>

namespace tess::test {
namespace {

const QChar kWideSpace(0x3000);

// The red ink of a drawn label, line by line: the leftmost inked column of each line.
std::map<int, int> inkByLine(QLabel* label) {
    const QImage img = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QFontMetricsF fm(label->font());
    const int pitch = int(std::ceil(fm.height() + fm.leading()));  // lines sit on whole pixels
    std::map<int, int> ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 100 && c.green() < 60 && c.blue() < 60) {
                auto [it, fresh] = ink.try_emplace(y / pitch, x);
                if (!fresh) it->second = std::min(it->second, x);
            }
        }
    return ink;
}

struct Place {
    int line;
    double x;
};

// Where a Japanese label puts what follows `run` ideographic spaces written after
// `before`: `before` wraps as Qt wraps it, then each space is one em cell, and a line
// holds as many whole cells as fit in the label's width.
Place afterRun(const QLabel* label, const QString& before, int run) {
    const QFontMetricsF fm(label->font());
    const double em = fm.horizontalAdvance(kWideSpace);
    const double width = label->wordWrap() ? label->contentsRect().width() : 1e9;
    int line = 0;
    double x = 0;
    if (!before.isEmpty()) {
        QTextLayout layout(before, label->font());
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(width);
            line = l.lineNumber();
            x = l.naturalTextWidth();
        }
        layout.endLayout();
    }
    for (int i = 0; i < run; ++i) {
        if (x + em > width) {
            ++line;
            x = 0;
        }
        x += em;
    }
    return {line, x};
}

class WideSpaces : public FormTest {
protected:
    void SetUp() override { game.write("endlist.dat", "4\r\n1\r\n1\r\n1\r\n1\r\n"); }
};

TEST_F(WideSpaces, RunsPushTheSignatureAndTitleWhereTheirCountsPutThem) {
    const QString notice = QStringLiteral("どうぞ、心行くまでTessaroonをお楽しみください。");
    const QString later = QStringLiteral("お知らせ：現在、Lindenfrostを鋭意製作中！発売を楽しみにおまちください。");
    const QString story = QStringLiteral("海") + QString(30, kWideSpace) + QStringLiteral("町");
    const struct {
        const char* screen;
        std::function<void(MainForm&)> reach;
        std::function<QLabel*(MainForm&)> label;
        QString before;
        int run;
        int lines;  // lines that carry ink, the last one holding what follows the run
    } cases[] = {
        {"notice", [](MainForm& f) { f.Timer2_Timer(); }, [](MainForm& f) { return f.Label1; }, notice, 40, 2},
        {"first title",
         [](MainForm& f) { for (int i = 0; i < 3; ++i) f.Timer2_Timer(); },
         [](MainForm& f) { return f.Label1; }, QString(), 56, 1},
        {"later title",
         [](MainForm& f) {
             for (int i = 0; i < 3; ++i) f.Timer2_Timer();
             f.ModeSelect();
         },
         [](MainForm& f) { return f.Label1; }, later, 61, 3},
        {"story page",
         [](MainForm& f) {
             for (int i = 0; i < 3; ++i) f.Timer2_Timer();
             f.NewGameImage_Click();
         },
         [](MainForm& f) { return f.Label1; }, QStringLiteral("海"), 30, 2},
        {"music room title",
         [](MainForm& f) {
             for (int i = 0; i < 3; ++i) f.Timer2_Timer();
             f.MusicImage_Click();
         },
         [](MainForm& f) { return f.Label1; }, QStringLiteral("朝"), 40, 2},
        {"choice caption",
         [](MainForm& f) {
             for (int i = 0; i < 3; ++i) f.Timer2_Timer();
             f.NewGameImage_Click();
             f.imgAhead_Click();
         },
         [](MainForm& f) { return f.lblSel[0]; }, QString(), 3, 1},
    };
    game.write("list.dat", "1\r\n" + encodeCp932(QStringLiteral("朝") + QString(40, kWideSpace) + QStringLiteral("海")) + "\r\n");
    game.script({story, QStringLiteral(".k"), QStringLiteral(".s"), QStringLiteral("*a"),
                 QString(3, kWideSpace) + QStringLiteral("北の道"), QStringLiteral("*b"), QStringLiteral("南の道")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        start();
        c.reach(*form);
        QLabel* label = c.label(*form);
        const QString caption = label->text();
        const Place want = afterRun(label, c.before, c.run);
        const std::map<int, int> ink = inkByLine(label);
        ASSERT_EQ(int(ink.size()), c.lines);
        EXPECT_EQ(ink.rbegin()->first, want.line);
        // The first letter after the run starts at its cell, give or take its side bearing.
        EXPECT_GE(ink.rbegin()->second, want.x - 1);
        EXPECT_LE(ink.rbegin()->second, want.x + 4);
        EXPECT_EQ(label->text(), caption);  // drawing leaves the caption as the program set it
    }
}

TEST_F(WideSpaces, TitleSitsOnTheThirdLineFourCellsIn) {
    start();
    toTitle();
    const QFontMetricsF fm(form->Label1->font());
    ASSERT_EQ(fm.horizontalAdvance(kWideSpace), 24);  // 18 pt
    // 56 spaces: 26 fill each of the first two lines, the title follows the four left over.
    const std::map<int, int> ink = inkByLine(form->Label1);
    ASSERT_EQ(ink.size(), 1u);
    EXPECT_EQ(ink.begin()->first, 2);
    EXPECT_NEAR(ink.begin()->second, 4 * 24, 3);
}

// Text whose spaces fall inside lines is drawn exactly as Qt's own label draws it:
// the same line ends, positions and pixels.
TEST_F(WideSpaces, OtherTextLooksAsQtDrawsIt) {
    start();
    QLabel twin;
    twin.setFont(form->Label1->font());
    twin.setPalette(form->Label1->palette());
    twin.setAutoFillBackground(true);
    twin.setTextFormat(Qt::PlainText);
    twin.setWordWrap(true);
    twin.setAlignment(form->Label1->alignment());
    twin.resize(form->Label1->size());
    for (const QString& text : {
             QStringLiteral("『かぜをひいて、しばらく町の病院にいる。\r\n　今夜は、漁の船がもどってくる日だ。\r\n"
                            "　灯台のあかりを、どうかたのんだよ』\r\n"),
             QStringLiteral("　灯台のある岬へは、ふたつの道がある。丘をまっすぐのぼる道と、浜辺をまわる道。"
                            "どちらの道を行こう？\r\n"),
             QStringLiteral("　The keeper wrote to Talmo from the town, asking her to light the lamp tonight, "
                            "for the boats come home late.\r\n"),
             QStringLiteral("一\t二　三 & 四\r\n\r\n　五\r\n"),
             QStringLiteral("　一行目\r\n　二行目\r\n　三行目\r\n　四行目\r\n　五行目は窓の下に切れる\r\n"),
             QStringLiteral("　灯台\tあかり\t岬\tみち\t浜辺\tうみ\t灯台\tあかり\t岬\tみち\t浜辺\tうみ\r\n"),
         }) {
        form->Label1->setText(text);
        twin.setText(text);
        EXPECT_EQ(form->Label1->grab().toImage(), twin.grab().toImage()) << text.toStdString();
    }
}

// A choice caption too long for its label is shortened at a whole character with an
// ellipsis: no character is cut through at the label's edge. Its text stays whole.
TEST_F(WideSpaces, ACaptionTooLongForItsLabelEndsAtAWholeCharacter) {
    start();
    ClickLabel* caption = form->lblSel[0];
    const QString text = QString(40, QChar(u'あ'));
    caption->setText(text);
    const QImage narrow = caption->grab().toImage();
    // The same caption with room to spare: what a cut at the edge would have shown.
    caption->resize(caption->width() + 1000, caption->height());
    const QImage wide = caption->grab().toImage().copy(QRect(QPoint(), narrow.size()));
    caption->resize(narrow.size());
    EXPECT_EQ(caption->text(), text);
    const int cell = caption->fontMetrics().horizontalAdvance(QChar(u'あ'));
    // The beginning as before; the end of the label not the same characters cut off.
    EXPECT_EQ(narrow.copy(0, 0, 10 * cell, narrow.height()), wide.copy(0, 0, 10 * cell, narrow.height()));
    const QRect end(narrow.width() - cell, 0, cell, narrow.height());
    EXPECT_NE(narrow.copy(end), wide.copy(end));
    // A caption that fits is drawn as before.
    caption->setText(QStringLiteral("灯台へ行く"));
    QLabel twin;
    twin.setFont(caption->font());
    twin.setPalette(caption->palette());
    twin.setAutoFillBackground(caption->autoFillBackground());
    twin.setTextFormat(Qt::PlainText);
    twin.setAlignment(caption->alignment());
    twin.resize(caption->size());
    twin.setText(caption->text());
    EXPECT_EQ(caption->grab().toImage(), twin.grab().toImage());
}

}  // namespace
}  // namespace tess::test

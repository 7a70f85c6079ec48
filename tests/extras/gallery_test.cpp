// SPDX-License-Identifier: GPL-3.0-or-later
// The CG gallery: pages of thumbnails, the frame under the pointer, the full view and back.
#include "support/form_fixture.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace tess::test {
namespace {

// Each picture's thumbnail and full picture have their own flat colour.
QColor thumbColour(int n) { return QColor((n * 53) % 200 + 40, (n * 97) % 200 + 40, (n * 31) % 200 + 40); }
QColor fullColour(int n) { return QColor(255 - (n * 53) % 200, 30, (n * 11) % 200 + 40); }
// The title picture sits under the grid, so any part of a cell that a thumbnail does not cover
// shows this colour.
const QColor kTitle(20, 20, 20);
// The placeholder thumbnail is made exactly one cell in size, 160 by 120, so a placeholder cell
// shows this colour at its middle.
const QColor kThumbPlaceholder(250, 0, 250);
const QColor kFullPlaceholder(0, 0, 250);

class Gallery : public FormTest {
protected:
    void SetUp() override {
        // endlist.dat is a count and then one flag per line. All four flags are 1 here, and the
        // locked test shows that a 0 in the first flag keeps the gallery shut.
        game.write("endlist.dat", "4\r\n1\r\n1\r\n1\r\n1\r\n");
        game.picture("Data/題名.jpg", kTitle);
        game.picture("data/smallsize/nothing.jpg", kThumbPlaceholder, {160, 120});
        game.picture("data/nothing.jpg", kFullPlaceholder);
        game.script({QStringLiteral("text"), QStringLiteral(".k")});
    }
    // A record of `count` pictures of which `seen` are marked, with their files.
    void record(int count, std::initializer_list<int> seen) {
        // The record is the count line and then one #TRUE# or #FALSE# line per picture. It never
        // has more than 250 flag lines, even for a larger count, so a count of 400 leaves pictures
        // 251 and on with no flag.
        std::string rec = std::to_string(count) + "\r\n";
        for (int n = 1; n <= std::min(count, 250); ++n) {
            const bool s = std::find(seen.begin(), seen.end(), n) != seen.end();
            rec += s ? "#TRUE#\r\n" : "#FALSE#\r\n";
        }
        game.write("cgmode.dat", rec);
        // Only marked pictures get files. An unmarked number has none, so anything shown for it
        // must come from the placeholders.
        for (int n : seen) seenFiles(n);
    }
    void seenFiles(int n) {
        // Names are three digits padded with zeros, so 5 becomes 005.jpg and 105 stays 105.jpg.
        const std::string name = QStringLiteral("%1.jpg").arg(n, 3, 10, QChar(u'0')).toStdString();
        game.picture("data/smallsize/" + name, thumbColour(n), {160, 120});
        game.picture("data/" + name, fullColour(n));
    }
    void enter() {
        start();
        toTitle();
        // Requests from start-up and the title screen are dropped here, so a test sees only what
        // the gallery itself asks of the media.
        media.requests.clear();
        form->CGImage_Click();
    }
    // What the grid shows in the middle of cell i (0..15).
    QColor cell(int i) const { return form->Picture1->image().pixelColor(160 * (i % 4) + 80, 120 * (i / 4) + 60); }
    QString caption() const { return form->Label2->text(); }
    void pointAt(double x, double y) { form->Picture1_MouseMove(0, 0, x, y); }
    // Shape1 is offset by the area's frame; taking that off and dividing by the cell size gives
    // the column and row. For example, (kFrame + 160, kFrame + 120) gives (1, 1).
    QPoint frameCell() const {
        return {(form->Shape1->x() - PictureBox::kFrame) / 160, (form->Shape1->y() - PictureBox::kFrame) / 120};
    }
    // Pages visited by pressing CGGo until it stops moving.
    std::vector<int> pagesForward() {
        std::vector<int> pages{form->CGPageStart};
        // The twenty-press bound ends the walk even if paging never stalls.
        for (int i = 0; i < 20; ++i) {
            form->CGGo_Click();
            if (form->CGPageStart == pages.back()) break;
            pages.push_back(form->CGPageStart);
        }
        return pages;
    }
};

TEST_F(Gallery, LockedGalleryOnlySaysSo) {
    // A 0 in the first flag after the count locks the gallery.
    game.write("endlist.dat", "4\r\n0\r\n1\r\n1\r\n1\r\n");
    enter();
    EXPECT_EQ(page(), QStringLiteral("ゲームをクリアーしてください。"));
    EXPECT_TRUE(form->TitleMode);
    EXPECT_FALSE(form->CGMode);
    // The gallery button stays up to be pressed again, while its paging buttons stay hidden.
    EXPECT_FALSE(form->CGImage->isHidden());
    EXPECT_TRUE(form->CGGo->isHidden());
    EXPECT_TRUE(media.requests.isEmpty());
}

TEST_F(Gallery, EntryShowsPageOneOverTheTitlePictureAndLeavesTheMusic) {
    // Pictures 1 and 4 land on page 1 in cells 0 and 3, and 17 is the first cell of page 2.
    record(20, {1, 4, 17});
    form.reset();
    enter();
    EXPECT_TRUE(form->CGMode);
    EXPECT_FALSE(form->TitleMode || form->GameMode || form->LoadMode || form->MusicMode || form->SceneMode);
    EXPECT_FALSE(form->CGFullView);
    EXPECT_EQ(caption(), QStringLiteral("1枚目"));
    EXPECT_FALSE(form->Label2->isHidden());
    EXPECT_TRUE(form->Label1->isHidden());
    for (ImageButton* b : {form->CGGo, form->CGBack, form->SystemBack}) EXPECT_TRUE(!b->isHidden() && b->isEnabled());
    EXPECT_TRUE(form->NewGameImage->isHidden());
    EXPECT_FALSE(form->Shape1->isHidden());
    EXPECT_TRUE(media.requests.isEmpty());  // the title theme plays on
    EXPECT_TRUE(near(cell(0), thumbColour(1)));
    // Picture 2 is not marked, so its cell falls back to the placeholder thumbnail.
    EXPECT_TRUE(near(cell(1), kThumbPlaceholder));
    EXPECT_TRUE(near(cell(3), thumbColour(4)));
    // Thumbnails are drawn at their own size over the area's picture, which stays below.
    game.picture("data/smallsize/004.jpg", thumbColour(4), {80, 60});
    form->ShowCGPage();
    EXPECT_TRUE(near(form->Picture1->image().pixelColor(480 + 40, 30), thumbColour(4)));
    EXPECT_TRUE(near(form->Picture1->image().pixelColor(480 + 120, 90), kTitle));

    // Leaving on page 2 and coming back starts on page 1 again, with the record re-read.
    form->CGGo_Click();
    // The caption gives the number of the page's first picture, here 17.
    ASSERT_EQ(caption(), QStringLiteral("17枚目"));
    EXPECT_TRUE(near(cell(0), thumbColour(17)));
    form->SystemBack_Click();
    // The record is rewritten while the title is showing; the second visit must read it anew, so
    // picture 2 now shows its thumbnail.
    record(20, {1, 2});
    form->CGImage_Click();
    EXPECT_EQ(form->CGPageStart, 1);
    EXPECT_EQ(caption(), QStringLiteral("1枚目"));
    EXPECT_TRUE(near(cell(1), thumbColour(2)));
}

// Pages start at 1, 17, 33 and on in steps of 16, and the last page is the one holding the final
// picture. So a count of 240 ends on 225, which covers 225 to 240, and 250 ends on 241. A count of
// 400 is held to 250 pictures and pages alike.
TEST_F(Gallery, PagesStayWithinTheRecordsCount) {
    const struct {
        int count;
        std::vector<int> pages;
    } cases[] = {
        {16, {1}},
        {17, {1, 17}},
        {100, {1, 17, 33, 49, 65, 81, 97}},
        {240, {1, 17, 33, 49, 65, 81, 97, 113, 129, 145, 161, 177, 193, 209, 225}},
        {250, {1, 17, 33, 49, 65, 81, 97, 113, 129, 145, 161, 177, 193, 209, 225, 241}},
        {400, {1, 17, 33, 49, 65, 81, 97, 113, 129, 145, 161, 177, 193, 209, 225, 241}},  // a damaged count
    };
    for (const auto& c : cases) {
        record(c.count, {});
        enter();
        EXPECT_EQ(pagesForward(), c.pages) << c.count;
        EXPECT_EQ(caption(), QString::number(c.pages.back()) + QStringLiteral("枚目")) << c.count;
        // Walking back from the last page must visit each earlier start in turn.
        for (size_t i = c.pages.size() - 1; i > 0; --i) {
            form->CGBack_Click();
            EXPECT_EQ(form->CGPageStart, c.pages[i - 1]) << c.count;
        }
        // On the first page back redraws the same page.
        form->CGBack_Click();
        EXPECT_EQ(form->CGPageStart, 1) << c.count;
        EXPECT_EQ(caption(), QStringLiteral("1枚目")) << c.count;
        // No picture is marked in these cases, so cell 0 of page 1 is the placeholder.
        EXPECT_TRUE(near(cell(0), kThumbPlaceholder)) << c.count;
        // No part of paging ends the game.
        EXPECT_FALSE(media.ended);
    }
}

TEST_F(Gallery, CellsPastTheCountShowThePlaceholderUnlessSeenInThisRun) {
    // Picture 105 gets files but stays unmarked, since the record only goes up to 100.
    record(100, {97, 100});
    seenFiles(105);
    enter();
    form->CGSeen[105] = true;  // shown by the story in this run, beyond the record
    while (form->CGPageStart != 97) form->CGGo_Click();
    EXPECT_TRUE(near(cell(0), thumbColour(97)));
    EXPECT_TRUE(near(cell(3), thumbColour(100)));
    // Cell 4 is picture 101, which is neither in the record nor seen in this run.
    EXPECT_TRUE(near(cell(4), kThumbPlaceholder));
    // Cell 8 is picture 105, shown from its in-run mark alone.
    EXPECT_TRUE(near(cell(8), thumbColour(105)));
    EXPECT_TRUE(near(cell(15), kThumbPlaceholder));
}

TEST_F(Gallery, CellsPastTheLastPictureShowThePlaceholderAndIgnoreClicks) {
    record(250, {241, 250});
    enter();
    while (form->CGPageStart != 241) form->CGGo_Click();
    // Page 241 holds pictures 241 to 256, but only 241 to 250 exist, so cells 10 to 15 are past
    // the last picture.
    EXPECT_TRUE(near(cell(0), thumbColour(241)));
    EXPECT_TRUE(near(cell(9), thumbColour(250)));
    for (int i = 10; i < 16; ++i) EXPECT_TRUE(near(cell(i), kThumbPlaceholder)) << i;
    pointAt(160 * 3 + 10, 120 * 3 + 10);  // picture 256
    // Clicking a cell past the last picture neither opens the full view nor hides the frame.
    form->Picture1_Click();
    EXPECT_FALSE(form->CGFullView);
    EXPECT_FALSE(form->Shape1->isHidden());
    pointAt(160 + 10, 120 * 2 + 10);  // picture 250
    form->Picture1_Click();
    EXPECT_TRUE(form->CGFullView);
    EXPECT_TRUE(near(shown(), fullColour(250)));
}

TEST_F(Gallery, APointerOnACellsFirstPixelRowOrColumnBelongsToThatCell) {
    // Pictures 1, 2, 5, 6 and 16 are marked, so each case that opens a picture shows that
    // picture's own full colour.
    record(16, {1, 2, 5, 6, 16});
    const struct {
        double x, y;
        QPoint cell;  // column, row
        int opened;   // 0: no picture opens
    } cases[] = {
        {0, 0, {0, 0}, 1},     {159, 119, {0, 0}, 1},  {160, 0, {1, 0}, 2},   {160, 119, {1, 0}, 2},
        {159, 120, {0, 1}, 5}, {160, 120, {1, 1}, 6},  {639, 479, {3, 3}, 16},
        {640, 479, {3, 3}, 0},  // on the area's frame: nothing under the pointer
    };
    for (const auto& c : cases) {
        enter();
        pointAt(639, 479);  // the frame starts somewhere else
        pointAt(c.x, c.y);
        // x 159 is still column 0 and x 160 is column 1, and rows split the same way at 119 and
        // 120. The case at x 640 lies on the frame past the grid, so the frame keeps the (3, 3) it
        // was parked on.
        EXPECT_EQ(frameCell(), c.cell) << c.x << "," << c.y;
        // Whatever cell is chosen, the frame keeps the size of one cell.
        EXPECT_EQ(form->Shape1->size(), QSize(160, 120));
        form->Picture1_Click();
        // With nothing under the pointer, a click leaves the grid as it was.
        if (c.opened == 0) {
            EXPECT_FALSE(form->CGFullView) << c.x << "," << c.y;
        } else {
            EXPECT_EQ(form->CGSelected, c.opened) << c.x << "," << c.y;
            EXPECT_TRUE(near(shown(), fullColour(c.opened))) << c.x << "," << c.y;
        }
    }
}

TEST_F(Gallery, RealPointerEventsCountFromInsideTheAreasFrame) {
    record(16, {6});
    enter();
    // The event point is in the widget's own coordinates, which include the frame. The handler
    // must take the frame off to land on (160, 120) in the area, the corner of cell (1, 1), which
    // is picture 6.
    const QPointF at(PictureBox::kFrame + 160, PictureBox::kFrame + 120);
    auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, form->Picture1->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(form->Picture1, &e);
    };
    send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(frameCell(), QPoint(1, 1));
    EXPECT_EQ(form->MouseX, 160);
    // A press followed by a release counts as the click that opens the picture.
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(form->CGSelected, 6);
    EXPECT_TRUE(near(shown(), fullColour(6)));
}

TEST_F(Gallery, PointerAndClicksOutsideTheGalleryDoNothing) {
    record(16, {1});
    // The form is at the title, not in the gallery.
    start();
    toTitle();
    form->Picture1_MouseMove(0, 0, 300, 300);
    form->Picture1_Click();
    EXPECT_EQ(form->MouseX, 0);
    // Shape1 stays at the area's top-left corner, where it sits before any pointer move.
    EXPECT_EQ(form->Shape1->pos(), QPoint(PictureBox::kFrame, PictureBox::kFrame));
    EXPECT_FALSE(form->CGFullView);
    EXPECT_TRUE(form->TitleMode);
}

TEST_F(Gallery, FullViewThenBackTwiceLeadsToTheTitle) {
    // After one page forward, picture 18 is cell 1 of page 17 and picture 20 is cell 3.
    record(40, {18, 20});
    enter();
    form->CGGo_Click();
    pointAt(160 + 5, 5);  // picture 18
    form->Picture1_Click();
    EXPECT_TRUE(form->CGFullView);
    EXPECT_TRUE(form->Shape1->isHidden());
    EXPECT_TRUE(near(shown(), fullColour(18)));
    // While the picture is shown, paging, clicks and the frame stay put.
    pointAt(480 + 5, 360 + 5);
    // The pointer is still tracked in the full view, though the frame does not follow it.
    EXPECT_EQ(form->MouseX, 485);
    form->CGGo_Click();
    form->CGBack_Click();
    form->Picture1_Click();
    EXPECT_EQ(form->CGPageStart, 17);
    EXPECT_EQ(form->CGSelected, 18);
    EXPECT_TRUE(near(shown(), fullColour(18)));
    // The frame keeps the cell it had when the picture opened.
    EXPECT_EQ(frameCell(), QPoint(1, 0));

    media.requests.clear();
    // The first back only closes the full view and returns to the same page, with no music
    // requests.
    form->SystemBack_Click();
    EXPECT_FALSE(form->CGFullView);
    EXPECT_TRUE(form->CGMode);
    EXPECT_FALSE(form->Shape1->isHidden());
    EXPECT_EQ(frameCell(), QPoint(1, 0));
    EXPECT_EQ(caption(), QStringLiteral("17枚目"));
    EXPECT_TRUE(near(cell(1), thumbColour(18)));
    // The grid is drawn over the full-size picture it came back from.
    EXPECT_TRUE(near(form->Picture1->picture().pixelColor(80, 60), fullColour(18)));
    EXPECT_TRUE(media.requests.isEmpty());

    // The second back leaves for the title.
    form->SystemBack_Click();
    EXPECT_TRUE(form->TitleMode);
    EXPECT_FALSE(form->CGMode);
    EXPECT_TRUE(form->Label2->isHidden());
    EXPECT_TRUE(form->Shape1->isHidden());
    EXPECT_TRUE(form->CGGo->isHidden());
    EXPECT_FALSE(form->CGImage->isHidden());
    EXPECT_TRUE(near(shown(), kTitle));
    // The gallery leaves the music alone; the title screen restarts its theme.
    EXPECT_EQ(media.only("mci "), (QStringList{
        QStringLiteral("mci Open \"") + folder->prefix() + QStringLiteral("\\midi\\Talmoのテーマ.mid\" alias MIDI1"),
        QStringLiteral("mci Play MIDI1 from 0 notify")}));
    // No movie request is made at any step.
    EXPECT_TRUE(media.only("movie ").isEmpty());
}

TEST_F(Gallery, AnUnseenCellOpensTheFullSizePlaceholder) {
    // Nothing is marked, so every cell of page 1 is unseen.
    record(16, {});
    enter();
    // (300, 200) is column 1, row 1: cell 5, which is picture 6.
    pointAt(300, 200);
    form->Picture1_Click();
    EXPECT_TRUE(form->CGFullView);
    EXPECT_TRUE(form->Shape1->isHidden());
    EXPECT_TRUE(near(shown(), kFullPlaceholder));
    form->SystemBack_Click();
    EXPECT_FALSE(form->Shape1->isHidden());
    // The frame comes back on the cell that was opened.
    EXPECT_EQ(frameCell(), QPoint(1, 1));
    EXPECT_TRUE(near(cell(5), kThumbPlaceholder));
}

TEST_F(Gallery, LostPicturesShowPlaceholdersOrDarkCellsAndNeverStopTheGame) {
    record(16, {1, 2});
    // Picture 1 keeps its mark but loses its thumbnail, and picture 2 loses only its full picture.
    std::filesystem::remove(game.path() / "data/smallsize/001.jpg");
    std::filesystem::remove(game.path() / "data/002.jpg");
    game.write("data/smallsize/003.jpg", "not a picture");
    enter();
    EXPECT_TRUE(near(cell(0), kThumbPlaceholder));  // seen, thumbnail lost
    EXPECT_TRUE(near(cell(1), thumbColour(2)));
    // (170, 10) is cell 1, picture 2, whose full picture was removed.
    pointAt(170, 10);
    form->Picture1_Click();  // seen, full picture lost
    EXPECT_TRUE(form->CGFullView);
    EXPECT_TRUE(near(shown(), kFullPlaceholder));
    form->SystemBack_Click();

    // With the placeholders gone too, cells with no loadable thumbnail have nothing to draw and
    // come out black.
    std::filesystem::remove(game.path() / "data/smallsize/nothing.jpg");
    std::filesystem::remove(game.path() / "data/nothing.jpg");
    // On page 1 the back button redraws the same page, which picks up the removed files.
    form->CGBack_Click();
    EXPECT_TRUE(near(cell(0), Qt::black));
    EXPECT_TRUE(near(cell(5), Qt::black));
    EXPECT_TRUE(near(cell(1), thumbColour(2)));
    // (10, 130) is cell 4, picture 5, which is unmarked. Its full view is black yet still 640 by
    // 480.
    pointAt(10, 130);
    form->Picture1_Click();
    EXPECT_TRUE(form->CGFullView);
    EXPECT_TRUE(near(shown(), Qt::black));
    EXPECT_EQ(form->Picture1->picture().size(), QSize(640, 480));
    form->SystemBack_Click();
    form->SystemBack_Click();
    EXPECT_TRUE(form->TitleMode);
    // No message box is asked for, and the game goes on.
    EXPECT_TRUE(media.only("msgbox").isEmpty());
    EXPECT_FALSE(media.ended);
}

TEST_F(Gallery, TheGridSurvivesARepaintOfTheWindow) {
    record(16, {6});
    enter();
    // The form is shown so that grab renders the area as it is really painted.
    form->show();
    // In widget coordinates, cell 5's middle lies a frame width further in than in the grid's own
    // coordinates.
    const QPoint inCell5(PictureBox::kFrame + 160 + 80, PictureBox::kFrame + 120 + 60);
    auto painted = [&] { return form->Picture1->grab().toImage().pixelColor(inCell5); };
    ASSERT_TRUE(near(painted(), thumbColour(6)));
    // Covered and uncovered, minimised and restored: the area paints the grid again.
    auto* cover = new QWidget(form->Client);
    cover->setGeometry(0, 0, 662, 601);
    cover->setAutoFillBackground(true);
    cover->show();
    // Deleting the cover uncovers the area, which then has to paint itself again.
    delete cover;
    form->hide();
    form->showMinimized();
    form->showNormal();
    // repaint paints at once, so the grab afterwards sees the result without waiting on the event
    // loop.
    form->Picture1->repaint();
    EXPECT_TRUE(near(painted(), thumbColour(6)));
}

}  // namespace
}  // namespace tess::test

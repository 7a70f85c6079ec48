// SPDX-License-Identifier: GPL-3.0-or-later
// The three transitions through the form: the start from the scenario, the frames on the
// 50 ms timer (called directly here), the finish, the record and the failures.
#include "coded_picture.h"
#include "support/form_fixture.h"

#include <QPaintEvent>
#include <QTest>

namespace tess::test {
namespace {

// Picture colours, compared with the screen through near() rather than by exact equality.
const QColor kRed(220, 30, 30), kBlue(30, 30, 220), kGreen(30, 200, 30), kYellow(220, 220, 30);

// Builds the count line, then count #FALSE# entries; emptyRecord(20) is the file as SetUp writes
// it.
std::string emptyRecord(int count) {
    std::string s = std::to_string(count) + "\r\n";
    for (int i = 0; i < count; ++i) s += "#FALSE#\r\n";
    return s;
}

// Marks the listed numbers #TRUE# among entries 1 to count. Listed numbers above the count are
// left out, as the file omits them.
std::string recordWith(int count, std::initializer_list<int> seen) {
    std::string s = std::to_string(count) + "\r\n";
    for (int i = 1; i <= count; ++i) s += std::find(seen.begin(), seen.end(), i) != seen.end() ? "#TRUE#\r\n" : "#FALSE#\r\n";
    return s;
}

// Keeps a copy of the area's image each time the area is painted.
class PaintWatch : public QObject {
public:
    // Watches the paint events of the given box. The image is copied at once, since the next tick
    // draws over the same image.
    explicit PaintWatch(PictureBox* box) : box_(box) { box->installEventFilter(this); }
    std::vector<QImage> painted;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == box_ && e->type() == QEvent::Paint) painted.push_back(box_->image().copy());
        // Returning false lets the paint go on, so watching does not change what is drawn.
        return false;
    }

private:
    PictureBox* box_;
};

// Pictures 12 (red) and 13 (blue) exist, and the record holds 20 unseen entries. A command with
// number n shows n as the outgoing picture and n + 1 as the incoming one.
class Transitions : public FormTest {
protected:
    void SetUp() override {
        game.picture("data/012.jpg", kRed);
        game.picture("data/013.jpg", kBlue);
        game.write("cgmode.dat", emptyRecord(20));
    }
    // A page, then the command, then a page that must appear at once, then one more.
    void startWith(const QString& command) {
        game.script({QStringLiteral("first"), QStringLiteral(".k"), command, QStringLiteral("during"),
                     QStringLiteral(".k"), QStringLiteral("after"), QStringLiteral(".k")});
        startStory();
        media.requests.clear();
        form->imgAhead_Click();
    }
    void tick(int times = 1) {
        // Each call draws one frame, as one firing of the 50 ms timer would.
        for (int i = 0; i < times; ++i) form->Timer1_Timer();
    }
    QColor at(int x, int y) const { return form->Picture1->image().pixelColor(x, y); }
    // Returns true only when every point is near blue; an empty list gives true.
    bool allBlueAt(std::initializer_list<QPoint> points) const {
        for (QPoint p : points)
            if (!near(at(p.x(), p.y()), kBlue)) return false;
        return true;
    }
};

// kind is the value EffectKind holds while the transition runs, and frames is the number of ticks
// until it returns to 0.
struct KindRow {
    const char* command;
    uint8_t kind;
    int frames;
};
// Squeeze, shrink and flip, with the frame counts of 21, 34 and 48 checked in the frame tests.
const KindRow kKinds[] = {{".a 12", 1, 21}, {".b 12", 2, 34}, {".d 12", 3, 48}};

// For each kind, the start must leave the screen unchanged, mark both pictures and disable the
// advance button, while reading goes on to "during". The last frame must then leave the incoming
// blue picture and a usable button.
TEST_F(Transitions, ReadingGoesOnWhileEachKindRunsItsFramesThenTheAdvanceButtonReturns) {
    for (const KindRow& k : kKinds) {
        game.script({QStringLiteral("first"), QStringLiteral(".k"), QString::fromUtf8(k.command),
                     QStringLiteral("during"), QStringLiteral(".k"), QStringLiteral("after"), QStringLiteral(".k")});
        startStory();
        const QImage before = form->Picture1->image().copy();
        form->imgAhead_Click();

        EXPECT_EQ(page(), QStringLiteral("during\r\n")) << k.command;
        EXPECT_FALSE(media.ended) << k.command;
        EXPECT_EQ(form->EffectKind, k.kind);
        EXPECT_EQ(form->EffectStep, 0);
        // Both 12 and 13 are recorded at the start, before any frame is drawn.
        EXPECT_EQ(game.read("cgmode.dat"), recordWith(20, {12, 13})) << k.command;
        EXPECT_EQ(form->Picture1->image(), before) << "the start draws nothing";
        EXPECT_FALSE(form->imgAhead->isEnabled());
        EXPECT_TRUE(form->imgAhead->isVisible());

        // A click on the disabled button does nothing.
        QTest::mouseClick(form->imgAhead, Qt::LeftButton);
        EXPECT_EQ(page(), QStringLiteral("during\r\n"));

        // After frames - 1 ticks the transition is still running, and the next tick is its last.
        tick(k.frames - 1);
        EXPECT_EQ(form->EffectKind, k.kind) << k.command;
        EXPECT_FALSE(form->imgAhead->isEnabled()) << k.command;
        tick();
        EXPECT_EQ(form->EffectKind, 0) << k.command;
        EXPECT_TRUE(form->imgAhead->isEnabled()) << k.command;
        EXPECT_TRUE(form->imgAhead->isVisible()) << k.command;
        EXPECT_TRUE(allBlueAt({{0, 0}, {101, 100}, {320, 240}, {639, 479}})) << k.command;
        EXPECT_EQ(page(), QStringLiteral("during\r\n"));

        const QImage done = form->Picture1->image().copy();
        // A tick after the finish must leave the screen as it is.
        tick();
        EXPECT_EQ(form->Picture1->image(), done) << "idle ticks draw nothing";
        QTest::mouseClick(form->imgAhead, Qt::LeftButton);
        EXPECT_EQ(page(), QStringLiteral("after\r\n"));
    }
}

// Tick n draws frame n - 1, so 11 ticks show squeeze or shrink frame 10, and 12 ticks show flip s
// = 12.
TEST_F(Transitions, FramesInBetweenShowBothPictures) {
    struct Check {
        const char* command;
        int ticks;
        QPoint point;
        QColor colour;
    } checks[] = {
        {".a 12", 1, {639, 240}, kRed},   // the first squeeze frame is all outgoing
        {".a 12", 11, {100, 240}, kRed},  // s = 10: halves
        {".a 12", 11, {540, 240}, kBlue},
        {".b 12", 11, {20, 20}, kBlue},    // s = 10: outgoing from (30, 30), 448 x 336
        {".b 12", 11, {200, 200}, kRed},
        {".b 12", 11, {500, 400}, kBlue},
        {".d 12", 12, {100, 240}, Qt::black},  // s = 12: outgoing strips over x 156 to 480
        {".d 12", 12, {200, 240}, kRed},
        {".d 12", 12, {470, 60}, Qt::black},  // the far strips are shorter
        {".d 12", 24, {319, 240}, kBlue},     // edge-on
        {".d 12", 24, {320, 240}, kRed},
        {".d 12", 24, {318, 240}, Qt::black},
        {".d 12", 36, {300, 240}, kBlue},  // s = 36: incoming strips over x 156 to 480
        {".d 12", 36, {500, 240}, Qt::black},
    };
    // Shrink frame 10 puts red over x 30 to 477 and y 30 to 365, so (20, 20) and (500, 400) stay
    // blue. Flip strip 26 at s = 12 covers only rows 78 to 401 of x 468 to 479, leaving (470, 60)
    // black.
    for (const Check& c : checks) {
        startWith(QString::fromUtf8(c.command));
        tick(c.ticks);
        EXPECT_TRUE(near(at(c.point.x(), c.point.y()), c.colour))
            << c.command << " after " << c.ticks << " at " << c.point.x() << ", " << c.point.y() << ": "
            << at(c.point.x(), c.point.y()).name().toStdString();
    }
}

// Squeeze's last frame is already all incoming. For shrink, the last painted frame still shows the
// remnant's source origin at (99, 99), while the image already holds the finishing copy. For flip,
// the finishing copy is painted within the last tick.
TEST_F(Transitions, TheTimerDrawsTheFramesPixelExactAndRepaintsByTheRule) {
    struct Row {
        const char* command;
        int frames;
        Origin lastPaintedAt99;  // what the screen shows at (99, 99) after the last tick
    } rows[] = {
        {".a 12", 21, in(99, 99)},
        {".b 12", 34, out(0, 0)},  // shrink: the remnant stays on screen until a later repaint
        {".d 12", 48, in(99, 99)},  // flip: the finishing copy is repainted at once
    };
    for (const Row& r : rows) {
        startWith(QString::fromUtf8(r.command));
        // The masters are swapped for coded pictures after the start, so every frame drawn from
        // them reads back pixel by pixel.
        form->Master[0] = codedPicture(0);
        form->Master[1] = codedPicture(1);
        // A repaint reaches the screen only once the window is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        PaintWatch watch(form->Picture1);
        tick();
        // Frame 0 of each kind: squeeze equals the outgoing picture, shrink is unscaled at (30,
        // 30), and flip strip 0 starts at x 13.
        if (r.frames == 21) EXPECT_EQ(form->Picture1->image(), form->Master[1]) << "first squeeze frame";
        if (r.frames == 34) EXPECT_EQ(originAt(form->Picture1->image(), 30, 30), out(30, 30));
        if (r.frames == 48) EXPECT_EQ(originAt(form->Picture1->image(), 13, 0), out(0, 0));
        tick(r.frames - 1);
        // Exactly one paint must follow each tick, no more and no fewer.
        ASSERT_EQ(watch.painted.size(), static_cast<size_t>(r.frames)) << r.command << ": one repaint per tick";
        EXPECT_EQ(originAt(watch.painted.back(), 99, 99), r.lastPaintedAt99) << r.command;
        EXPECT_EQ(form->Picture1->image(), form->Master[0]) << r.command << ": the finishing copy";
    }
}

// Picture 13, then picture 12, is removed in turn. Both numbers must still reach the record before
// the load fails with one message box naming the missing file, and the run then ends.
TEST_F(Transitions, BothPicturesAreRecordedBeforeEitherIsLoaded) {
    struct Row {
        const char* missing;
        const char* named;
    } rows[] = {{"data/013.jpg", "013.jpg"}, {"data/012.jpg", "012.jpg"}};
    for (const Row& r : rows) {
        // Restores the picture removed by the previous row and rewrites the record.
        SetUp();
        std::filesystem::remove(game.path() / r.missing);
        startWith(QStringLiteral(".d 12"));
        EXPECT_EQ(game.read("cgmode.dat"), recordWith(20, {12, 13})) << r.missing;
        ASSERT_EQ(media.only("msgbox").size(), 1) << r.missing;
        EXPECT_TRUE(media.only("msgbox")[0].startsWith(QStringLiteral("msgbox ファイルエラー "))) << r.missing;
        EXPECT_TRUE(media.only("msgbox")[0].contains(QString::fromUtf8(r.named))) << r.missing;
        EXPECT_EQ(media.requests.last(), QStringLiteral("end"));
    }
}

// ".a 250" needs an incoming picture 251, which is out of range; 250 is marked in memory while the
// file stays as it was. The other rows fail before marking anything, and no row starts a
// transition.
TEST_F(Transitions, BadNumbersFailAndTheLastPictureIsMarkedInMemoryOnly) {
    struct Row {
        const char* command;
        bool marks250;
    } rows[] = {{".a 250", true}, {".b 0", false}, {".d 251", false}, {".a abc", false}, {".b", false}};
    for (const Row& r : rows) {
        startWith(QString::fromUtf8(r.command));
        EXPECT_TRUE(media.ended) << r.command;
        EXPECT_EQ(media.requests.last(), QStringLiteral("end")) << r.command;
        ASSERT_EQ(media.only("msgbox").size(), 1) << r.command;
        EXPECT_EQ(game.read("cgmode.dat"), emptyRecord(20)) << r.command;
        EXPECT_EQ(form->CGSeen[250], r.marks250) << r.command;
        for (int i = 1; i < 250; ++i) ASSERT_FALSE(form->CGSeen[i]) << r.command;
        EXPECT_EQ(form->EffectKind, 0) << r.command;
    }
}

// The outgoing name keeps the text as written, while the incoming name is n + 1 padded to three
// digits. So ".a 07" loads 0007.jpg then 008.jpg, ".b 9" loads 009 and 010, and ".d 99" loads 099
// and 100.
TEST_F(Transitions, PicturesAreNamedByTheNumberAndTheTextAsWritten) {
    game.picture("data/009.jpg", kGreen);
    game.picture("data/010.jpg", kYellow);
    game.picture("data/099.jpg", kGreen);
    game.picture("data/100.jpg", kYellow);
    game.picture("data/0007.jpg", kGreen);
    game.picture("data/008.jpg", kYellow);
    for (const char* cmd : {".b 9", ".d 99", ".a 07"}) {
        startWith(QString::fromUtf8(cmd));
        EXPECT_FALSE(media.ended) << cmd;
        EXPECT_TRUE(near(form->Master[1].pixelColor(320, 240), kGreen)) << cmd << ": outgoing";
        EXPECT_TRUE(near(form->Master[0].pixelColor(320, 240), kYellow)) << cmd << ": incoming";
        // The incoming master must be held as RGB32.
        EXPECT_EQ(form->Master[0].format(), QImage::Format_RGB32);
    }
}

// The script starts a squeeze at once and a flip one page later. Five ticks in, reading on must
// restart from flip frame 0 and record 14 and 15; after its 48 ticks, picture 15 shows in yellow.
TEST_F(Transitions, ASecondStartRestartsFromTheFirstFrame) {
    game.picture("data/014.jpg", kGreen);
    game.picture("data/015.jpg", kYellow);
    game.script({QStringLiteral(".a 12"), QStringLiteral("one"), QStringLiteral(".k"), QStringLiteral(".d 14"),
                 QStringLiteral("two"), QStringLiteral(".k")});
    startStory();
    tick(5);
    ASSERT_EQ(form->EffectStep, 5);
    // The button is disabled meanwhile; the test reads on through the handler itself.
    form->imgAhead_Click();
    EXPECT_EQ(page(), QStringLiteral("two\r\n"));
    EXPECT_EQ(form->EffectKind, 3);
    EXPECT_EQ(form->EffectStep, 0);
    EXPECT_EQ(game.read("cgmode.dat"), recordWith(20, {12, 13, 14, 15}));
    tick(47);
    EXPECT_EQ(form->EffectKind, 3);
    tick();
    EXPECT_EQ(form->EffectKind, 0);
    EXPECT_TRUE(near(at(320, 240), kYellow));
}

// The area's image is replaced by a 100 by 50 indexed picture, and the button is hidden. The first
// frame must still fill a 640 by 480 RGB32 area with the outgoing red, and the finish must show
// and enable the button.
TEST_F(Transitions, AnAreaOfAnotherSizeIsMadeTheFullAreaAndAHiddenButtonComesBack) {
    startWith(QStringLiteral(".a 12"));
    QImage small(100, 50, QImage::Format_Indexed8);
    small.setColorCount(1);
    small.setColor(0, qRgb(9, 9, 9));
    small.fill(0);
    form->Picture1->setPicture(small);
    form->imgAhead->setShown(false);
    tick();
    EXPECT_EQ(form->Picture1->image().size(), QSize(640, 480));
    EXPECT_EQ(form->Picture1->image().format(), QImage::Format_RGB32);
    EXPECT_TRUE(near(at(639, 479), kRed));
    // 1 + 20 ticks make up the 21 squeeze frames.
    tick(20);
    EXPECT_TRUE(form->imgAhead->isVisible());
    EXPECT_TRUE(form->imgAhead->isEnabled());
}

// Timer1 has work only while a transition runs: between transitions it rests, so the
// idle program is not woken twenty times a second, and a start sets it going again.
TEST_F(Transitions, TheTimerRestsBetweenTransitionsAndAStartWakesIt) {
    start();
    toTitle();
    form->Timer1.start();  // running, as the window opens
    // With no transition running, the timer must stop by itself within 500 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->Timer1.isActive(); }, 500)) << "it ticks on for nothing";

    // EffectA starts the squeeze from its text argument. The real timer must then draw all 21
    // frames and stop again.
    form->EffectA(QStringLiteral("12"));
    EXPECT_TRUE(form->Timer1.isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->EffectKind == 0; }, 5000)) << "the frames were not drawn";
    EXPECT_EQ(form->EffectStep, 21);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->Timer1.isActive(); }, 500));
}

}  // namespace
}  // namespace tess::test

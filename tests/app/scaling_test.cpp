// SPDX-License-Identifier: GPL-3.0-or-later
// The window at whole scales and on the full screen: where the pointer lands in the
// game's pixels (the gallery's cell borders above all), pictures pixel for pixel, text
// drawn at the scaled resolution, the keys, the remembered scale, and 1x exactly as the
// window always was.
#include "app/scaling.h"
#include "app/screenshot.h"
#include "comforts/comforts.h"
#include "support/form_fixture.h"

#include <QApplication>
#include <QGraphicsView>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QDirIterator>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <sys/stat.h>

#include <climits>

namespace tess::test {
namespace {

// ---- the pointer mapping, alone ----

TEST(GamePlacement, PlacesTheClientAreaAtTheLargestWholeFactorCentred) {
    struct Case {
        QSize view;
        int largest;
        GamePlacement want;
    };
    const std::vector<Case> cases = {
        {{662, 601}, 1, {{0, 0}, 1}},
        {{1324, 1202}, 2, {{0, 0}, 2}},
        {{1986, 1803}, 3, {{0, 0}, 3}},
        {{2648, 2404}, 4, {{0, 0}, 4}},
        {{1986, 1803}, 2, {{331, 300}, 2}},           // a window larger than its scale
        {{1920, 1061}, INT_MAX, {{629, 230}, 1}},     // 1080p below a 19 px menu bar
        {{2560, 1581}, INT_MAX, {{618, 189}, 2}},     // 2560 x 1600
        {{3840, 2141}, INT_MAX, {{927, 169}, 3}},     // 4K: the height decides
        {{1987, 1804}, INT_MAX, {{0, 0}, 3}},         // one spare pixel: its half rounds down
        {{600, 500}, INT_MAX, {{0, 0}, 1}},           // smaller than 1x: from the corner
    };
    for (const Case& c : cases) {
        const GamePlacement got = placeInView(c.view, c.largest);
        EXPECT_EQ(got.factor, c.want.factor) << c.view.width() << "x" << c.view.height();
        EXPECT_EQ(got.origin, c.want.origin) << c.view.width() << "x" << c.view.height();
    }
    EXPECT_EQ(largestWindowScale({2560, 1600}, 19), 2);
    EXPECT_EQ(largestWindowScale({2560, 2500}, 19), 3);
    EXPECT_EQ(largestWindowScale({2648, 2423}, 19), 4);
    EXPECT_EQ(largestWindowScale({2648, 2423}, 19, {2, 20}), 3);
    EXPECT_EQ(largestWindowScale({800, 600}, 19), 1);  // never below 1x
}

// Fitted (sharp or smooth), the factor is the largest that keeps the game's shape.
TEST(GamePlacement, FitsTheClientAreaAtAnyFactorCentred) {
    struct Case {
        QSize view;
        double factor;
        QPoint origin;
    };
    const std::vector<Case> cases = {
        {{1920, 1061}, 1061.0 / 601, {375, 0}},   // 1080p below a 19 px menu bar
        {{1366, 749}, 749.0 / 601, {270, 0}},     // a 1366 x 768 laptop
        {{1280, 781}, 781.0 / 601, {210, 0}},     // a 1280 x 800 handheld
        {{3840, 2141}, 2141.0 / 601, {741, 0}},   // 4K
        {{1324, 1500}, 2.0, {0, 149}},            // the width decides
        {{331, 300}, 300.0 / 601, {0, 0}},        // smaller than the game: smaller still
    };
    for (const ScaleMode mode : {ScaleMode::Sharp, ScaleMode::Smooth}) {
        for (const Case& c : cases) {
            const GamePlacement got = placeInView(c.view, INT_MAX, mode);
            EXPECT_NEAR(got.factor, c.factor, 1e-12) << c.view.width() << "x" << c.view.height();
            EXPECT_EQ(got.origin, c.origin) << c.view.width() << "x" << c.view.height();
            EXPECT_LE(got.rect().right(), c.view.width() - 1);
            EXPECT_LE(got.rect().bottom(), c.view.height() - 1);
        }
    }
    EXPECT_EQ(placeInView({1920, 1061}, INT_MAX, ScaleMode::Whole).factor, 1);  // whole factors only
}

// At any factor, the first device pixel inside a client pixel belongs to it and the one
// before it to the pixel before.
TEST(GamePlacement, BorderPixelsOfFractionalFactorsLandOnTheirOwnPixel) {
    for (const double f : {1.25, 1.5, 1061.0 / 601, 749.0 / 601, 2.5, 2141.0 / 601}) {
        const GamePlacement place{{375, 3}, f};
        for (const int c : {1, 10, 169, 170, 329, 330, 649, 650, 661}) {
            const int first = int(std::ceil(place.origin.x() + c * f - 1e-9));
            EXPECT_EQ(place.clientPixel(QPointF(first, place.origin.y())).x(), c) << "factor " << f << " pixel " << c;
            EXPECT_EQ(place.clientPixel(QPointF(first - 1, place.origin.y())).x(), c - 1) << "factor " << f << " pixel " << c;
            const int top = int(std::ceil(place.origin.y() + std::min(c, 600) * f - 1e-9));
            EXPECT_EQ(place.clientPixel(QPointF(place.origin.x(), top)).y(), std::min(c, 600)) << "factor " << f;
        }
    }
}

// The picture area's inside starts at client (10, 10): the gallery's cell column is
// (client x - 10) div 160. A pointer on the first device pixel of a cell belongs to that
// cell and one on its last to it too, at every factor and wherever the area stands.
TEST(GamePlacement, BorderPixelsOfEveryScaleLandOnTheirOwnCell) {
    const int inside = 8 + PictureBox::kFrame;
    for (const GamePlacement place : {GamePlacement{{0, 0}, 1}, GamePlacement{{0, 0}, 2}, GamePlacement{{0, 0}, 3},
                                      GamePlacement{{0, 0}, 4}, GamePlacement{{618, 189}, 2},
                                      GamePlacement{{927, 469}, 3}, GamePlacement{{298, 229}, 1}}) {
        const int f = int(place.factor);
        struct Case {
            QPointF view;  // relative to the placement's origin
            QPoint client;
            int column, row;
        };
        const std::vector<Case> cases = {
            {{f * (inside + 160) - 1.0, f * (inside + 120) - 1.0}, {inside + 159, inside + 119}, 0, 0},
            {{f * (inside + 160) + 0.0, f * (inside + 120) + 0.0}, {inside + 160, inside + 120}, 1, 1},
            {{f * (inside + 160) - 0.5, f * inside - 0.5}, {inside + 159, inside - 1}, 0, -1},  // a HiDPI half pixel
            {{f * inside + 0.0, f * inside + 0.0}, {inside, inside}, 0, 0},
            {{f * (inside + 640) - 1.0, f * (inside + 480) - 1.0}, {inside + 639, inside + 479}, 3, 3},
            {{f * (inside + 480) + f - 0.01, 0.0}, {inside + 480, 0}, 3, -1},
            {{f * 662 - 1.0, f * 601 - 1.0}, {661, 600}, 4, 4},
        };
        for (const Case& c : cases) {
            const QPoint got = place.clientPixel(c.view + QPointF(place.origin));
            EXPECT_EQ(got, c.client) << "factor " << f << " at " << c.view.x() << "," << c.view.y();
            // The gallery's own rule on what the picture area reports.
            const auto cellOf = [&](int v) { return int(std::floor((v - inside) / 160.0)); };
            const auto rowOf = [&](int v) { return int(std::floor((v - inside) / 120.0)); };
            EXPECT_EQ(cellOf(got.x()), c.column) << "factor " << f << " at " << c.view.x();
            EXPECT_EQ(rowOf(got.y()), c.row) << "factor " << f << " at " << c.view.y();
        }
    }
}

// ---- the real window ----

QColor thumbColour(int n) { return QColor((n * 53) % 200 + 40, (n * 97) % 200 + 40, (n * 31) % 200 + 40); }

class Scaled : public FormTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        // The user's configuration folder for this test alone.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        game.write("endlist.dat", "4\r\n1\r\n1\r\n1\r\n1\r\n");
        game.picture("Data/題名.jpg", QColor(20, 20, 20));
        game.picture("data/smallsize/nothing.jpg", QColor(250, 0, 250), {160, 120});
        game.picture("data/nothing.jpg", QColor(0, 0, 250));
        std::string rec = "16\r\n";
        for (int n = 1; n <= 16; ++n) {
            rec += "#TRUE#\r\n";
            const std::string name = QStringLiteral("%1.jpg").arg(n, 3, 10, QChar(u'0')).toStdString();
            game.picture("data/smallsize/" + name, thumbColour(n), {160, 120});
            game.picture("data/" + name, thumbColour(n));
        }
        game.write("cgmode.dat", rec);
        game.script({QStringLiteral("text"), QStringLiteral(".k")});
    }
    void TearDown() override {
        scaling.reset();
        form.reset();
    }
    // The program with the given command-line scale and full screen, shown.
    void run(std::optional<int> scale, bool full = false) {
        scaling.reset();
        start();
        scaling = std::make_unique<WindowScaling>(*form, scale, full, [] { return QRect(0, 0, 4000, 3000); });
        scaling->show();
        QApplication::setActiveWindow(form.get());
    }
    // The title in a window the player has dragged to `size` (free resizing chosen).
    void titleDraggedTo(QSize size) {
        run(1);
        scaling->setResizable(true);
        toTitle();
        form->resize(size);
        QCoreApplication::processEvents();
    }
    // The text of the notice shown beside the window, if any.
    QString notice() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* label = qobject_cast<QLabel*>(w); label && label->parentWidget() == form.get() && label->isVisible())
                return label->text();
        return {};
    }
    QString configFile() const { return config.filePath(QStringLiteral("Tessaroon/Tessaroon.conf")); }
    int menu() const { return form->menuBar()->sizeHint().height(); }

    // A pointer event at a point of the view, as the window system delivers it.
    void pointer(QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::NoButton,
                 Qt::MouseButtons buttons = Qt::NoButton) {
        QWidget* surface = scaling->view()->viewport();
        QMouseEvent e(type, at, surface->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(surface, &e);
    }
    // What the view shows, as the screen would.
    QImage viewPixels() const { return scaling->view()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QTemporaryDir config;
    std::unique_ptr<WindowScaling> scaling;
};

TEST_F(Scaled, TheGalleryCellUnderThePointerIsTheOneOpenedAtEveryScale) {
    for (int f : {2, 3}) {
        run(f);
        toTitle();
        form->CGImage_Click();
        ASSERT_TRUE(form->CGMode);
        ASSERT_NE(scaling->view(), nullptr);
        const QPoint o = scaling->placement().origin;
        ASSERT_EQ(scaling->placement().factor, f);
        const int inside = 8 + PictureBox::kFrame;
        struct Case {
            QPoint device;  // view pixel relative to the placement
            int col, row;
        };
        const std::vector<Case> cases = {
            {{f * (inside + 160) - 1, f * (inside + 120) - 1}, 0, 0},
            {{f * (inside + 160), f * (inside + 120)}, 1, 1},
            {{f * (inside + 320) - 1, f * (inside + 240)}, 1, 2},
            {{f * (inside + 480), f * (inside + 360) - 1}, 3, 2},
            {{f * (inside + 640) - 1, f * (inside + 480) - 1}, 3, 3},
            {{f * inside, f * inside}, 0, 0},
        };
        for (const Case& c : cases) {
            if (form->CGFullView) form->SystemBack_Click();  // back to the grid
            ASSERT_TRUE(form->CGMode);
            pointer(QEvent::MouseMove, QPointF(o + c.device));
            EXPECT_EQ(form->HoverCol, c.col) << "scale " << f << " at " << c.device.x() << "," << c.device.y();
            EXPECT_EQ(form->HoverRow, c.row) << "scale " << f << " at " << c.device.x() << "," << c.device.y();
            EXPECT_EQ(form->Shape1->pos(), QPoint(PictureBox::kFrame + 160 * c.col, PictureBox::kFrame + 120 * c.row));
            pointer(QEvent::MouseButtonPress, QPointF(o + c.device), Qt::LeftButton, Qt::LeftButton);
            pointer(QEvent::MouseButtonRelease, QPointF(o + c.device), Qt::LeftButton, Qt::NoButton);
            EXPECT_EQ(form->CGSelected, 1 + 4 * c.row + c.col) << "scale " << f;
            EXPECT_TRUE(form->CGFullView);
        }
        // The buttons answer where they are drawn: back, at client (304, 528) and 32 x 32.
        pointer(QEvent::MouseButtonPress, QPointF(o + QPoint(f * 304, f * 528)), Qt::LeftButton, Qt::LeftButton);
        pointer(QEvent::MouseButtonRelease, QPointF(o + QPoint(f * 304, f * 528)), Qt::LeftButton, Qt::NoButton);
        EXPECT_FALSE(form->CGFullView);
        EXPECT_TRUE(form->CGMode) << "one click went back twice";
        for (QPoint beside : {QPoint(f * 304 - 1, f * 528), QPoint(f * 336, f * 528 + f - 1), QPoint(f * 320, f * 528 - 1)}) {
            pointer(QEvent::MouseButtonPress, QPointF(o + beside), Qt::LeftButton, Qt::LeftButton);
            pointer(QEvent::MouseButtonRelease, QPointF(o + beside), Qt::LeftButton, Qt::NoButton);
            EXPECT_TRUE(form->CGMode) << "scale " << f << ": a click beside the back button at " << beside.x() << ","
                                      << beside.y() << " went back";
        }
        // and on its last device pixel
        pointer(QEvent::MouseButtonPress, QPointF(o + QPoint(f * 336 - 1, f * 560 - 1)), Qt::LeftButton, Qt::LeftButton);
        pointer(QEvent::MouseButtonRelease, QPointF(o + QPoint(f * 336 - 1, f * 560 - 1)), Qt::LeftButton, Qt::NoButton);
        EXPECT_TRUE(form->TitleMode) << "scale " << f;
    }
}

// A right click on the story hides the text window at every size, as at 1x, and a click
// brings it back without reading on.
TEST_F(Scaled, ARightClickHidesTheTextWindowAtEverySize) {
    const std::pair<const char*, std::function<void()>> sizes[] = {
        {"2x", [this] { run(2); }},
        {"fitted", [this] {
             run(1);
             scaling->setResizable(true);
             form->resize(1000, 760);
             QCoreApplication::processEvents();
             ASSERT_TRUE(scaling->fitted());
         }},
        {"full screen", [this] { run(1, true); }},
    };
    for (const auto& [name, size] : sizes) {
        SCOPED_TRACE(name);
        size();
        toTitle();
        form->NewGameImage_Click();
        Comforts comforts(*form, AutoTiming{});
        ASSERT_NE(scaling->view(), nullptr);
        const GamePlacement p = scaling->placement();
        const QPointF text = QPointF(p.origin) + QPointF(300, 550) * p.factor;
        pointer(QEvent::MouseButtonPress, text, Qt::RightButton, Qt::RightButton);
        pointer(QEvent::MouseButtonRelease, text, Qt::RightButton, Qt::NoButton);
        EXPECT_TRUE(comforts.textHidden());
        const QString page = form->Label1->text();
        pointer(QEvent::MouseButtonPress, text, Qt::LeftButton, Qt::LeftButton);
        pointer(QEvent::MouseButtonRelease, text, Qt::LeftButton, Qt::NoButton);
        EXPECT_FALSE(comforts.textHidden());
        EXPECT_EQ(form->Label1->text(), page);
    }
}

// A window dragged to a size of its own fits the game at the largest factor that keeps its
// shape, and the pointer still lands on the game's own pixels: the gallery's cell
// borders, and the back button's first and last device pixels.
TEST_F(Scaled, AWindowOfItsOwnSizeFitsTheGameAndThePointerHitsItsPixels) {
    for (const QSize size : {QSize(1400, 1000), QSize(1000, 760), QSize(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        run(1);
        scaling->setResizable(true);
        toTitle();
        form->resize(size);
        QCoreApplication::processEvents();
        ASSERT_TRUE(scaling->fitted());
        ASSERT_NE(scaling->view(), nullptr);
        const QSize view = scaling->view()->viewport()->size();
        const double f = scaling->placement().factor;
        EXPECT_NEAR(f, std::min(double(view.width()) / 662, double(view.height()) / 601), 1e-12);
        const QPoint o = scaling->placement().origin;
        const auto device = [&](QPoint client) {  // the first device pixel inside a client pixel
            return QPointF(std::ceil(o.x() + client.x() * f - 1e-9), std::ceil(o.y() + client.y() * f - 1e-9));
        };
        form->CGImage_Click();
        const int inside = 8 + PictureBox::kFrame;
        struct Case {
            QPoint client;
            QPointF nudge;  // 0: the first device pixel of `client`; -1: the one before
            int col, row;
        };
        for (const Case& c : {Case{{inside + 160, inside + 120}, {0, 0}, 1, 1},
                              Case{{inside + 160, inside + 120}, {-1, -1}, 0, 0},
                              Case{{inside + 640, inside + 480}, {-1, -1}, 3, 3},
                              Case{{inside + 480, inside + 240}, {0, -1}, 3, 1}}) {
            if (form->CGFullView) form->SystemBack_Click();
            const QPointF at = device(c.client) + c.nudge;
            pointer(QEvent::MouseMove, at);
            EXPECT_EQ(form->HoverCol, c.col) << at.x();
            EXPECT_EQ(form->HoverRow, c.row) << at.y();
            pointer(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            pointer(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
            EXPECT_EQ(form->CGSelected, 1 + 4 * c.row + c.col);
        }
        // The back button at client (304, 528), 32 x 32: not the device pixel before it.
        ASSERT_TRUE(form->CGFullView);
        for (const QPointF beside : {device({304, 540}) - QPointF(1, 0), device({336, 540})}) {
            pointer(QEvent::MouseButtonPress, beside, Qt::LeftButton, Qt::LeftButton);
            pointer(QEvent::MouseButtonRelease, beside, Qt::LeftButton, Qt::NoButton);
            EXPECT_TRUE(form->CGFullView) << beside.x();
        }
        const QPointF last = device({336, 560}) - QPointF(1, 1);
        pointer(QEvent::MouseButtonPress, last, Qt::LeftButton, Qt::LeftButton);
        pointer(QEvent::MouseButtonRelease, last, Qt::LeftButton, Qt::NoButton);
        EXPECT_FALSE(form->CGFullView);

        // Back at the scale's own size, the window is that scale again.
        scaling->zoomIn();
        EXPECT_FALSE(scaling->fitted());
        EXPECT_EQ(form->size(), QSize(2 * 662, 2 * 601 + menu()));
    }
}

// The three ways to fit: sharp keeps each picture pixel a block with at most one blended
// row at its border, smooth blends, whole factors leave black around a whole scale. F9
// goes round them and the choice is remembered.
TEST_F(Scaled, SharpSmoothAndWholeFitTheirOwnWay) {
    // Thumbnails of flat colours: a cell border is a hard edge of the picture.
    run(1);
    scaling->setResizable(true);
    toTitle();
    form->CGImage_Click();
    form->resize(QSize(1760, 1620));
    QCoreApplication::processEvents();
    ASSERT_TRUE(scaling->fitted());
    ASSERT_EQ(scaling->mode(), ScaleMode::Sharp);  // the default
    const double f = scaling->placement().factor;
    ASSERT_GT(f, 2.5);
    ASSERT_LT(f, 2.9);
    const QPoint o = scaling->placement().origin;
    const int inside = 8 + PictureBox::kFrame;
    const int row = int(o.y() + (inside + 60) * f);  // through the middle of the first row of cells
    const int edge = int(o.x() + (inside + 160) * f);  // about where cells 1 and 2 meet
    // How many device pixels across the edge are neither cell's colour nor the black of
    // the gallery's frame on the first cell.
    const auto blended = [&](const QImage& shown) {
        const QColor a = thumbColour(1), b = thumbColour(2);
        int n = 0;
        for (int x = edge - 6; x <= edge + 6; ++x) {
            const QColor c = shown.pixelColor(x, row);
            const auto near = [&](QColor w) {
                return std::abs(c.red() - w.red()) < 4 && std::abs(c.green() - w.green()) < 4 && std::abs(c.blue() - w.blue()) < 4;
            };
            if (!near(a) && !near(b) && !near(Qt::black)) ++n;
        }
        return n;
    };
    const QImage sharp = viewPixels();
    scaling->nextMode();
    EXPECT_EQ(scaling->mode(), ScaleMode::Smooth);
    const QImage smooth = viewPixels();
    EXPECT_EQ(blended(sharp), 0);
    EXPECT_GE(blended(smooth), 1);
    scaling->nextMode();
    EXPECT_EQ(scaling->mode(), ScaleMode::Whole);
    EXPECT_EQ(scaling->placement().factor, 2);
    EXPECT_EQ(viewPixels().pixelColor(1, 1), QColor(Qt::black));
    EXPECT_EQ(QSettings(configFile(), QSettings::NativeFormat).value("window/fit").toString(), "whole");
    run(std::nullopt);
    EXPECT_EQ(scaling->mode(), ScaleMode::Whole);
    scaling->nextMode();
    EXPECT_EQ(scaling->mode(), ScaleMode::Sharp);
}

// A movie's picture scales with the picture area it is drawn into.
TEST_F(Scaled, AMovieScalesWithThePictureArea) {
    titleDraggedTo(QSize(1760, 1620));
    ASSERT_TRUE(scaling->fitted());
    QImage frame(64, 48, QImage::Format_RGB32);
    frame.fill(QColor(255, 0, 0));
    form->Picture1->showMovieFrame(frame);
    const double f = scaling->placement().factor;
    const QPoint o = scaling->placement().origin;
    const QImage shown = viewPixels();
    const int inside = 8 + PictureBox::kFrame;
    // Its last column and row, scaled, are the movie's; the next ones are not.
    const int lastX = int(o.x() + (inside + 63.5) * f), lastY = int(o.y() + (inside + 47.5) * f);
    EXPECT_EQ(shown.pixelColor(lastX, lastY), QColor(255, 0, 0));
    EXPECT_NE(shown.pixelColor(int(o.x() + (inside + 65) * f), lastY), QColor(255, 0, 0));
    EXPECT_NE(shown.pixelColor(lastX, int(o.y() + (inside + 49) * f)), QColor(255, 0, 0));
}

// The movie decoder hands over a few images again and again, drawing each new picture
// into one it had handed over before: after a rewind, or a loop, the same image (and its
// cache key) comes back with other pixels, and those are what is shown.
TEST_F(Scaled, AMoviePictureDrawnAgainIntoTheSameImageIsShownAnew) {
    titleDraggedTo(QSize(1760, 1620));
    ASSERT_TRUE(scaling->fitted());
    ASSERT_EQ(scaling->mode(), ScaleMode::Sharp);
    const double f = scaling->placement().factor;
    ASSERT_NE(f, std::floor(f));
    const QPoint o = scaling->placement().origin;
    const int inside = 8 + PictureBox::kFrame;
    const QPoint middle(int(o.x() + (inside + 32) * f), int(o.y() + (inside + 24) * f));

    QImage pooled(64, 48, QImage::Format_RGB32);
    const qint64 key = pooled.cacheKey();
    for (const QColor colour : {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 255, 0)}) {
        // Written as the decoder writes it: through the data the image shares.
        auto* pixels = reinterpret_cast<QRgb*>(const_cast<uchar*>(pooled.constBits()));
        std::fill_n(pixels, 64 * 48, colour.rgb());
        ASSERT_EQ(pooled.cacheKey(), key);
        form->Picture1->showMovieFrame(pooled);
        EXPECT_EQ(viewPixels().pixelColor(middle), colour);
    }
}

// A window dragged far beyond the screens stays what they can show, and a sharp picture
// is never enlarged beyond a few screens' worth of pixels: the memory stays in
// proportion to the screen, not to the size asked for.
TEST_F(Scaled, AWindowDraggedBeyondTheScreensStaysWhatTheyCanShow) {
    run(1);
    scaling->setResizable(true);
    toTitle();
    form->resize(QSize(12000, 9000));  // three times the screens each way
    QCoreApplication::processEvents();
    EXPECT_LE(form->width(), 4000);
    EXPECT_LE(form->height(), 3000);
    EXPECT_LE(scaling->view()->viewport()->width(), 4000);
    EXPECT_TRUE(scaling->fitted());
    EXPECT_LE(scaling->placement().factor, 3000.0 / 601);
    EXPECT_GE(form->width() * form->height(), 3000 * 2900) << "it still grows to the screens";
}

TEST(SharpPictures, AreEnlargedNoFurtherThanAFewScreensWorthOfPixels) {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    struct Case {
        QSize screen;
        bool enlarged;  // made sharp at the whole factor above 46.3: 3008 x 2256 pixels
    };
    for (const Case c : {Case{{3840, 2160}, true}, Case{{200, 150}, false}}) {
        QImage out(2964, 2223, QImage::Format_RGB32);
        out.fill(Qt::black);
        EnlargedPicture cache;
        {
            QPainter p(&out);
            p.scale(46.3, 46.3);
            drawPicture(p, QPoint(0, 0), picture, cache, PictureScale::forScreen(true, c.screen));
        }
        EXPECT_EQ(!cache.image.isNull(), c.enlarged) << c.screen.width();
        EXPECT_LE(cache.image.sizeInBytes(), qsizetype(4 * 4) * c.screen.width() * c.screen.height());
        // Drawn either way, the whole picture's size.
        EXPECT_EQ(out.pixelColor(1480, 1110), QColor(10, 200, 30));
        EXPECT_EQ(out.pixelColor(2960, 2220), QColor(10, 200, 30));
    }
}

// On the full screen the game fits the screen (a 1080p screen no longer shows it at 1x in
// a fifth of it); only whole factors keep the old pixel-exact look.
TEST_F(Scaled, TheFullScreenFitsTheGame) {
    run(std::nullopt, true);
    toTitle();
    ASSERT_NE(scaling->view(), nullptr);
    const QSize view = scaling->view()->viewport()->size();
    EXPECT_NEAR(scaling->placement().factor, std::min(double(view.width()) / 662, double(view.height()) / 601), 1e-12);
    scaling->setMode(ScaleMode::Whole);
    EXPECT_EQ(scaling->placement().factor, std::max(1, std::min(view.width() / 662, view.height() / 601)));
}

// On a high-density screen the window at 1x gets pointer positions between its pixels
// (x.5 at a device pixel ratio of 2): each belongs to the pixel it lies in, for the
// gallery's frame and click and for the buttons alike.
TEST_F(Scaled, PositionsBetweenPixelsBelongToThePixelTheyLieIn) {
    run(1);
    toTitle();
    form->CGImage_Click();
    ASSERT_TRUE(form->CGMode);
    auto send = [](QWidget* to, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, to->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(to, &e);
    };
    struct Case {
        double x, y;
        int col, row;
    };
    for (const Case c : {Case{159.5, 119.5, 0, 0}, Case{160.0, 119.5, 1, 0}, Case{479.5, 120.0, 2, 1}}) {
        if (form->CGFullView) form->SystemBack_Click();
        const QPointF at(PictureBox::kFrame + c.x, PictureBox::kFrame + c.y);
        send(form->Picture1, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(form->HoverCol, c.col) << c.x;
        EXPECT_EQ(form->MouseX, int(c.x)) << c.x;
        send(form->Picture1, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        send(form->Picture1, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(form->CGSelected, 1 + c.col + 4 * c.row) << c.x << "," << c.y;
    }
    // The back button is 32 x 32: 31.5 is on its last pixel, 32.0 and -0.5 beside it.
    for (double x : {-0.5, 32.0}) {
        send(form->SystemBack, QEvent::MouseButtonPress, {1, 1}, Qt::LeftButton, Qt::LeftButton);
        send(form->SystemBack, QEvent::MouseButtonRelease, {x, 5}, Qt::LeftButton, Qt::NoButton);
        EXPECT_TRUE(form->CGFullView) << x;
    }
    send(form->SystemBack, QEvent::MouseButtonPress, {1, 1}, Qt::LeftButton, Qt::LeftButton);
    send(form->SystemBack, QEvent::MouseButtonRelease, {31.5, 31.5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(form->CGFullView);
}

// The advance button's own pointer shows over it in the scaled window too, and the
// usual one beside it.
TEST_F(Scaled, TheControlsOwnPointersShowOverThemWhenScaled) {
    run(2);
    toTitle();
    form->NewGameImage_Click();
    ASSERT_TRUE(form->imgAhead->isVisible());
    const QCursor own = form->imgAhead->cursor();
    ASSERT_EQ(own.shape(), Qt::BitmapCursor);
    pointer(QEvent::MouseMove, QPointF(2 * 616, 2 * 568));
    EXPECT_EQ(scaling->view()->viewport()->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(scaling->view()->viewport()->cursor().pixmap().toImage(), own.pixmap().toImage());
    pointer(QEvent::MouseMove, QPointF(2 * 300, 2 * 300));
    EXPECT_EQ(scaling->view()->viewport()->cursor().shape(), Qt::ArrowCursor);
}

// Every picture pixel becomes an f x f block, the area's frame and the buttons included;
// the text is drawn at the scaled resolution, not enlarged from 1x.
TEST_F(Scaled, PicturesArePixelBlocksAndTextIsDrawnAtTheScaledResolution) {
    QImage noise(640, 480, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) noise.setPixel(x, y, random.generate() | 0xFF000000u);
    for (int f : {2, 3, 4}) {
        run(f);
        toTitle();
        form->Picture1->setPicture(noise);
        form->Label1->setText(QStringLiteral("あいうえお、ABCDEFG abcdefg"));
        const QImage at1 = clientPicture(form->Client);
        const QImage shown = viewPixels();
        ASSERT_EQ(shown.size(), kClientSize * f) << "scale " << f;
        int wrong = 0;
        for (int y = 0; y < 496; ++y)  // everything above the text window
            for (int x = 0; x < 662; ++x)
                for (int dy = 0; dy < f; ++dy)
                    for (int dx = 0; dx < f; ++dx)
                        if (shown.pixel(f * x + dx, f * y + dy) != at1.pixel(x, y) && ++wrong < 5)
                            ADD_FAILURE() << "scale " << f << ": client pixel " << x << "," << y << " +" << dx << ","
                                          << dy;
        EXPECT_EQ(wrong, 0) << "scale " << f;
        // Inside an f x f block of the text window a glyph's edge falls between device
        // pixels: an enlarged 1x picture would have no such block.
        int finer = 0;
        for (int y = 496; y < 601; ++y)
            for (int x = 8; x < 653; ++x) {
                const QRgb first = shown.pixel(f * x, f * y);
                bool split = false;
                for (int d = 1; d < f * f && !split; ++d) split = shown.pixel(f * x + d % f, f * y + d / f) != first;
                finer += split;
            }
        EXPECT_GT(finer, 100) << "scale " << f << ": the text looks enlarged from 1x";
    }
}

TEST_F(Scaled, OneTimesInAWindowIsTheWindowAsItAlwaysWas) {
    start();
    const QImage before = form->grab().toImage();
    const QSize size = form->size();
    form.reset();

    run(std::nullopt);
    EXPECT_EQ(scaling->scale(), 1);
    EXPECT_EQ(scaling->view(), nullptr);
    EXPECT_EQ(form->centralWidget(), form->Client);
    EXPECT_EQ(form->size(), size);
    EXPECT_EQ(form->grab().toImage(), before);
    EXPECT_FALSE(QFileInfo::exists(configFile())) << "nothing was changed, nothing is written";

    // There and back again: the client area is where it was, showing the same.
    scaling->setScale(3);
    ASSERT_NE(scaling->view(), nullptr);
    EXPECT_EQ(form->size(), QSize(3 * 662, 3 * 601 + menu()));
    EXPECT_EQ(form->Client->parentWidget(), nullptr);  // in the view
    scaling->setScale(1);
    EXPECT_EQ(scaling->view(), nullptr);
    EXPECT_EQ(form->centralWidget(), form->Client);
    EXPECT_EQ(form->Client->parentWidget(), form.get());
    EXPECT_TRUE(form->Client->isVisible());
    EXPECT_FALSE(form->Client->testAttribute(Qt::WA_DontShowOnScreen));
    EXPECT_EQ(form->size(), size);
    EXPECT_EQ(form->Client->geometry(), QRect(QPoint(0, menu()), kClientSize));
    EXPECT_EQ(form->grab().toImage(), before);
}

// The game's fixed frame at every scale, as its window always had: no resizing, no
// maximise box. Free resizing is the player's choice, remembered; taken back, the window
// is the chosen scale again.
TEST_F(Scaled, TheWindowKeepsItsFixedFrameUnlessFreeResizingIsChosen) {
    const auto fixedAt = [this](int scale) {
        const QSize whole(scale * 662, scale * 601 + menu());
        EXPECT_EQ(form->size(), whole);
        EXPECT_EQ(form->minimumSize(), whole);
        EXPECT_EQ(form->maximumSize(), whole);
        EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
        form->resize(1000, 760);
        QCoreApplication::processEvents();
        EXPECT_EQ(form->size(), whole);
        EXPECT_FALSE(scaling->fitted());
    };
    run(std::nullopt);
    EXPECT_FALSE(scaling->resizable());
    fixedAt(1);
    scaling->zoomIn();
    fixedAt(2);

    scaling->setResizable(true);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_NE(form->minimumSize(), form->maximumSize());
    form->resize(1000, 760);
    QCoreApplication::processEvents();
    EXPECT_TRUE(scaling->fitted());

    run(std::nullopt);
    EXPECT_TRUE(scaling->resizable());
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    form->resize(1000, 760);
    QCoreApplication::processEvents();
    ASSERT_TRUE(scaling->fitted());
    scaling->setResizable(false);
    fixedAt(2);
    run(std::nullopt);
    fixedAt(2);
}

TEST_F(Scaled, KeysScaleAndSwitchTheFullScreenWithoutTouchingTheGame) {
    run(std::nullopt);
    toTitle();
    media.requests.clear();
    const QString page = form->Label1->text();
    const QStringList menus = [&] {
        QStringList all;
        for (QAction* a : form->menuBar()->actions()) all << a->text();
        return all;
    }();
    auto key = [&](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(form.get(), Qt::Key(key), mods);
    };
    key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(scaling->scale(), 2);
    key(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(scaling->scale(), 3);
    key(Qt::Key_Equal, Qt::ControlModifier);
    key(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(scaling->scale(), 4);  // and no further
    EXPECT_EQ(form->size(), QSize(4 * 662, 4 * 601 + menu()));
    key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(scaling->scale(), 3);

    key(Qt::Key_F11);
    EXPECT_TRUE(scaling->fullScreen());
    EXPECT_TRUE(form->windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(form->menuBar()->isVisible());
    ASSERT_NE(scaling->view(), nullptr);
    EXPECT_EQ(scaling->placement(), placeInView(scaling->view()->viewport()->size(), INT_MAX));
    key(Qt::Key_Minus, Qt::ControlModifier);  // the full screen's factor is what fits
    EXPECT_EQ(scaling->scale(), 3);
    key(Qt::Key_Return, Qt::AltModifier);
    EXPECT_FALSE(scaling->fullScreen());
    EXPECT_FALSE(form->windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(form->size(), QSize(3 * 662, 3 * 601 + menu()));
    EXPECT_EQ(scaling->placement(), (GamePlacement{{0, 0}, 3}));
    key(Qt::Key_Enter, Qt::AltModifier);
    EXPECT_TRUE(scaling->fullScreen());
    key(Qt::Key_F11);
    EXPECT_FALSE(scaling->fullScreen());

    // None of it reached the game.
    EXPECT_EQ(form->Label1->text(), page);
    EXPECT_TRUE(form->TitleMode);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tessaroon"));
    QStringList after;
    for (QAction* a : form->menuBar()->actions()) after << a->text();
    EXPECT_EQ(after, menus);
    EXPECT_TRUE(media.requests.isEmpty()) << media.requests.join('\n').toStdString();
}

// A window system that answers the leaving of the full screen later (a Wayland
// compositor): until its answer the game stays in the view, and at the answer, whatever
// size it gives, the window is the game at its scale again, the game's own widgets in it.
TEST_F(Scaled, LeavingTheFullScreenWaitsForTheWindowSystemsAnswer) {
    run(std::nullopt, true);
    toTitle();
    const QSize screen = form->screen()->geometry().size();
    form->resize(screen);  // the full screen, as the window system made it
    QCoreApplication::processEvents();
    scaling->toggleFullScreen();
    EXPECT_FALSE(scaling->fullScreen());
    EXPECT_EQ(form->size(), screen) << "changed before the answer";
    ASSERT_NE(scaling->view(), nullptr) << "the game left the view before the answer";
    form->resize(656, 610);  // the answer: a size of the window system's own
    QCoreApplication::processEvents();
    EXPECT_EQ(form->size(), QSize(662, 601 + menu()));
    EXPECT_FALSE(scaling->fitted());
    EXPECT_EQ(scaling->view(), nullptr);
    EXPECT_EQ(form->centralWidget()->size(), QSize(662, 601));
}

TEST_F(Scaled, TheLastScaleAndFullScreenAreRememberedInTheUsersConfigurationOnly) {
    const auto gameFiles = [&] {
        QStringList files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(game.path()))
            files << QString::fromStdString(e.path().string());
        files.sort();
        return files;
    };
    const QStringList before = gameFiles();

    run(3, true);  // from the command line: for this run only
    EXPECT_FALSE(QFileInfo::exists(configFile()));
    run(std::nullopt);
    EXPECT_EQ(scaling->scale(), 1);
    EXPECT_FALSE(scaling->fullScreen());
    scaling->zoomIn();
    scaling->zoomIn();  // while playing: remembered
    run(std::nullopt);
    EXPECT_EQ(scaling->scale(), 3);
    EXPECT_EQ(form->size(), QSize(3 * 662, 3 * 601 + menu()));
    scaling->zoomOut();
    run(std::nullopt);
    EXPECT_EQ(scaling->scale(), 2);
    EXPECT_FALSE(scaling->fullScreen());
    scaling->toggleFullScreen();
    run(std::nullopt);
    EXPECT_TRUE(scaling->fullScreen());
    EXPECT_TRUE(form->windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(scaling->scale(), 2);  // for the window the full screen leaves to
    scaling->toggleFullScreen();
    EXPECT_EQ(form->size(), QSize(2 * 662, 2 * 601 + menu()));

    // A remembered scale larger than this screen holds stays what fits, and stays
    // remembered through a change of the full screen on the small screen.
    scaling->zoomIn();
    run(std::nullopt);
    ASSERT_EQ(scaling->scale(), 3);
    scaling.reset();
    start();
    scaling = std::make_unique<WindowScaling>(*form, std::nullopt, false, [] { return QRect(0, 0, 1400, 1300); });
    EXPECT_EQ(scaling->scale(), 2);
    scaling->zoomIn();
    EXPECT_EQ(scaling->scale(), 2);
    EXPECT_EQ(notice(), QStringLiteral("この画面では2倍までです"));  // never without a word
    scaling->toggleFullScreen();
    scaling->zoomIn();
    EXPECT_EQ(notice(), QStringLiteral("フルスクリーンでは画面に合わせて表示しています"));
    scaling->toggleFullScreen();
    EXPECT_EQ(QSettings(configFile(), QSettings::NativeFormat).value("window/scale").toInt(), 3);

    EXPECT_EQ(gameFiles(), before) << "the game folder was written to";
}

// The built player keeps the scale given to it in the user's XDG configuration folder,
// and writes nothing there, or into the game folder, when nothing was asked.
TEST(ScaledPlayer, KeepsTheScaleInTheXdgConfigurationFolder) {
    const QString player = QStringLiteral(TESSAROON_BINARY_DIR "/tessaroon");
    if (!QFileInfo::exists(player)) GTEST_SKIP() << "the player has not been built";
    GameDir game;
    game.script({QStringLiteral("text"), QStringLiteral(".k")});
    QTemporaryDir config;
    auto runPlayer = [&](QStringList arguments) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        env.insert(QStringLiteral("TESSAROON_QUIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env.remove(QStringLiteral("TESSAROON_TRACE"));
        process.setProcessEnvironment(env);
        process.start(player, arguments << game.qpath());
        EXPECT_TRUE(process.waitForFinished(30000));
        const QString said = QString::fromLocal8Bit(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), 0) << said.toStdString();
        return said;
    };
    const auto files = [](const QString& dir) {
        QStringList all;
        QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) all << it.next();
        all.sort();
        return all;
    };
    const QStringList gameBefore = files(game.qpath());

    EXPECT_EQ(runPlayer({}), QString());
    EXPECT_EQ(files(config.path()), QStringList());
    // The command line's choices are for one run: nothing is written.
    runPlayer({QStringLiteral("--scale"), QStringLiteral("2"), QStringLiteral("--fullscreen")});
    // A scale the screen cannot hold (the offscreen screen is 800 x 600) is said.
    EXPECT_TRUE(runPlayer({QStringLiteral("--scale"), QStringLiteral("3")}).contains(QStringLiteral("--scale 3 does not fit this screen")));
    EXPECT_EQ(files(config.path()), QStringList());
    EXPECT_EQ(files(game.qpath()), gameBefore);

    // A preferences "file" that is a FIFO would hold the start forever: it is left alone,
    // read nor written, and the player starts with its defaults.
    const QString conf = config.filePath(QStringLiteral("Tessaroon/Tessaroon.conf"));
    ASSERT_TRUE(QDir().mkpath(config.filePath(QStringLiteral("Tessaroon"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(conf).constData(), 0600), 0);
    runPlayer({QStringLiteral("--scale"), QStringLiteral("2")});
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(conf).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(files(config.path()), QStringList());  // nothing beside it either
}

}  // namespace
}  // namespace tess::test

// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo_game/pictures.h"

#include "demo_game/common.h"
#include "demo_game/story.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

namespace demo {
namespace {

// Paints every picture the demo game uses with QPainter and writes it under the given root as JPEG
// or 24-bit BMP: the numbered event pictures with their thumbnails, a placeholder, a loading
// screen, the start screens and two sets of menu buttons. Scenery helpers draw onto a 640 x 480
// canvas. Each event picture pairs a title with a lambda that paints its background, and
// drawEventPicture lays the big number and the caption over it. writeEventPictures appends a
// generated album of season and time-of-day variants to the story pictures and checks the total
// against kPictureCount before writing any file. Buttons are filled with the same panel colour
// that drawTitle paints, so their corners blend into the title screen.
constexpr int W = 640;
// Every full-size picture, and the scenery helpers that fill to the bottom edge or span the width,
// assume this 640 x 480 size.
constexpr int H = 480;
// Used for the angles of waves, shell ribs, flower petals and light rays, all in radians.
constexpr double kPi = 3.14159265358979323846;

// The panel of the title picture that the seven buttons sit on; the buttons' rounded
// corners are filled with the same colour so they blend in.
const QColor kPanel(0x1a, 0x27, 0x47);

// Sets the size in pixels rather than points, so text keeps the same size in the 640 x 480 image
// whatever the screen's DPI. Qt's usual font matching picks a substitute if the family is not
// installed.
QFont japaneseFont(int px) {
    QFont f(QStringLiteral("IPAPGothic"));
    f.setPixelSize(px);
    return f;
}

// Pixel-sized like japaneseFont. Bold and italic default to off, so callers pass only what they
// change.
QFont latinFont(const QString& family, int px, bool bold = false, bool italic = false) {
    QFont f(family);
    f.setPixelSize(px);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// A QImage's pixels are not initialised on creation, so the black fill keeps any unpainted area
// black. RGB32 has no alpha, so translucent drawing always blends against an opaque background.
QImage canvas(int w = W, int h = H) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::black);
    return img;
}

// Encodes into an in-memory buffer so the bytes can go through writeFile. A quality of -1 leaves
// the choice to Qt's writer. A missing image plugin or a failed encode throws instead of writing
// an empty file.
QByteArray encode(const QImage& img, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!img.save(&buffer, format, quality)) throw std::runtime_error(std::string("cannot encode ") + format);
    return bytes;
}

// Every JPEG here is written at quality 90.
void saveJpeg(const QString& root, const QString& rel, const QImage& img) { writeFile(root, rel, encode(img, "JPG", 90)); }

// Plain 24-bit bitmaps, the kind every old viewer reads.
void saveBmp(const QString& root, const QString& rel, const QImage& img) {
    // Converting to RGB888 first makes Qt write 3 bytes per pixel rather than the 32-bit layout of
    // the canvas.
    writeFile(root, rel, encode(img.convertToFormat(QImage::Format_RGB888), "BMP"));
}

// Exactly a quarter of 640 x 480 on each side. Ignoring the aspect ratio changes nothing for
// full-size pictures, because both are 4:3.
QImage thumbnail(const QImage& img) {
    return img.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// ---- scenery pieces -------------------------------------------------------------

void gradient(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom) {
    // The gradient runs from the rectangle's top edge to its bottom edge, so the colours stretch
    // over r alone and not over the whole picture.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

// The outer stop is the inner colour with alpha 0, so the disc fades to nothing at radius r
// instead of ending in a hard edge. The pen is left at NoPen and the brush at this gradient, so a
// caller that fills something next must set its own brush.
void glow(QPainter& p, QPointF c, double r, QColor inner) {
    QRadialGradient g(c, r);
    g.setColorAt(0, inner);
    QColor outer = inner;
    outer.setAlpha(0);
    g.setColorAt(1, outer);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, r, r);
}

// The halo is drawn first at 2.2 times the radius with alpha 110, and the solid disc is drawn over
// it. For r = 46 the halo reaches 101.2 px. The disc relies on glow having already set NoPen.
void sun(QPainter& p, QPointF c, double r, const QColor& colour) {
    QColor halo = colour;
    halo.setAlpha(110);
    glow(p, c, r * 2.2, halo);
    p.setBrush(colour);
    p.drawEllipse(c, r, r);
}

// Sea from the horizon down, with a few light wave lines.
void sea(QPainter& p, double horizon, const QColor& far, const QColor& near, const QColor& foam, int lines = 6) {
    // The water fills everything from the horizon to the bottom edge.
    gradient(p, QRectF(0, horizon, W, H - horizon), far, near);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < lines; ++i) {
        // The lines are spaced evenly below the horizon, starting 14 px down. With horizon 290 and
        // 6 lines the gap is 190 / 7 ≈ 27.1 px, so y runs 304, 331.1, … up to about 439.7.
        const double y = horizon + 14 + i * (H - horizon) / (lines + 1.0);
        // Lines lower in the picture are thicker (2 to 5 px for six lines), higher in amplitude (3
        // + i) and longer in wavelength (50 + 14i), so nearer waves look larger.
        QPen pen(foam, 2 + i * 0.6);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        QPainterPath path;
        const double amp = 3 + i;
        const double len = 50 + i * 14;
        // The path starts 20 px left of the picture and ends 20 px right of it, so the round caps
        // fall outside the frame.
        path.moveTo(-20, y);
        // Adding i * 37 to x shifts the phase of each line, so the crests of neighbouring lines do
        // not stack vertically.
        for (double x = -20; x <= W + 20; x += 8) path.lineTo(x, y + amp * std::sin((x + i * 37) / len * 2 * kPi));
        p.drawPath(path);
    }
    // Leaves the pen at NoPen, so the fills that follow have no outline.
    p.setPen(Qt::NoPen);
}

void hill(QPainter& p, double left, double right, double baseY, double top, const QColor& colour) {
    QPainterPath path;
    path.moveTo(left, baseY);
    // Both control points sit at height `top`, so a cubic Bézier crest only reaches a quarter of
    // the way down from baseY to top times three quarters. For baseY 300 and top 120 the crest is
    // at 0.25·300 + 0.75·120 = 165. The ends may lie off-screen.
    path.cubicTo(left + (right - left) * 0.25, top, left + (right - left) * 0.75, top, right, baseY);
    // Closing down to the bottom edge makes the hill solid below its outline, covering whatever
    // sea or ground was drawn there.
    path.lineTo(right, H);
    path.lineTo(left, H);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

// A red and white striped tower with its lamp room; `lit` adds the glow of the lamp.
void lighthouse(QPainter& p, QPointF base, double h, bool lit) {
    // The tower takes the lower 78% of h and tapers from 0.22h to 0.14h. The rest holds the
    // gallery, lamp and dome. For h = 150 that is 33 px at the base, 21 px at the top, and a body
    // 117 px tall.
    const double wb = h * 0.22, wt = h * 0.14;
    const double topY = base.y() - h * 0.78;
    // Interpolates the width linearly between the base and topY, so each band is a trapezoid that
    // joins its neighbours exactly.
    auto halfWidthAt = [&](double y) { return (wb + (wt - wb) * (base.y() - y) / (base.y() - topY)) / 2; };
    p.setPen(Qt::NoPen);
    // Five bands of equal height. Even bands, starting at the base, are white and odd bands are
    // red, so the tower starts and ends white.
    for (int band = 0; band < 5; ++band) {
        const double y0 = base.y() - (base.y() - topY) * band / 5.0;
        const double y1 = base.y() - (base.y() - topY) * (band + 1) / 5.0;
        QPolygonF poly({QPointF(base.x() - halfWidthAt(y0), y0), QPointF(base.x() + halfWidthAt(y0), y0),
                        QPointF(base.x() + halfWidthAt(y1), y1), QPointF(base.x() - halfWidthAt(y1), y1)});
        p.setBrush(band % 2 ? QColor(0xd8, 0x32, 0x2f) : QColor(0xf7, 0xf4, 0xee));
        p.drawPolygon(poly);
    }
    // gallery, lamp room and dome
    p.setBrush(QColor(0x33, 0x33, 0x3d));
    // The gallery is 1.5 times the top width, so it overhangs the tower on both sides.
    p.drawRect(QRectF(base.x() - wt * 0.75, topY - h * 0.02, wt * 1.5, h * 0.03));
    const QRectF lamp(base.x() - wt * 0.4, topY - h * 0.11, wt * 0.8, h * 0.09);
    p.setBrush(lit ? QColor(0xff, 0xf2, 0x9a) : QColor(0x6c, 0x86, 0x9a));
    p.drawRect(lamp);
    p.setBrush(QColor(0xc6, 0x28, 0x28));
    // Qt gives chord angles in sixteenths of a degree. 0 to 180·16 is the upper half of the
    // ellipse, which forms the dome.
    p.drawChord(QRectF(base.x() - wt * 0.5, topY - h * 0.17, wt, h * 0.12), 0, 180 * 16);
    // The glow comes last so it washes over the lamp room and dome. The same helper with lit =
    // false gives a dark lamp and no glow.
    if (lit) glow(p, lamp.center(), h * 0.25, QColor(255, 240, 150, 170));
}

// Talmo: dark hair with a red ribbon and a dress of the given colour.
void girl(QPainter& p, QPointF feet, double h, const QColor& dress) {
    // The head radius is 0.13h and its centre is one radius below feet.y − h, so the face circle
    // tops out at the full height. The hair circle of radius 1.08·head rises slightly above it.
    const double head = h * 0.13;
    const QPointF headC(feet.x(), feet.y() - h + head);
    // The legs are thick round-capped strokes drawn first, reaching up to 0.25h. The dress starts
    // at 0.22h, so it covers their tops.
    p.setPen(QPen(QColor(0x4a, 0x32, 0x28), h * 0.035, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(feet.x() - h * 0.06, feet.y()), QPointF(feet.x() - h * 0.06, feet.y() - h * 0.25));
    p.drawLine(QPointF(feet.x() + h * 0.06, feet.y()), QPointF(feet.x() + h * 0.06, feet.y() - h * 0.25));
    p.setPen(Qt::NoPen);
    p.setBrush(dress);
    // The dress is a trapezoid, 0.4h wide at the hem and 0.16h at the neck. It ends just under the
    // head, which is drawn over it.
    p.drawPolygon(QPolygonF({QPointF(feet.x() - h * 0.2, feet.y() - h * 0.22), QPointF(feet.x() + h * 0.2, feet.y() - h * 0.22),
                             QPointF(feet.x() + h * 0.08, headC.y() + head * 1.1), QPointF(feet.x() - h * 0.08, headC.y() + head * 1.1)}));
    p.setBrush(QColor(0x4a, 0x2e, 0x22));
    // The side tufts and the hair circle go down before the face, so the face ellipse, lowered by
    // 0.18·head, leaves a fringe of hair showing above it.
    p.drawEllipse(headC + QPointF(-head * 1.05, head * 0.5), head * 0.35, head * 0.6);
    p.drawEllipse(headC + QPointF(head * 1.05, head * 0.5), head * 0.35, head * 0.6);
    p.drawEllipse(headC, head * 1.08, head * 1.08);
    p.setBrush(QColor(0xfb, 0xdc, 0xc4));
    p.drawEllipse(headC + QPointF(0, head * 0.18), head * 0.82, head * 0.8);
    // The ribbon is two overlapping ellipses above the head's upper right. The pen stays at NoPen
    // afterwards.
    p.setBrush(QColor(0xe5, 0x2b, 0x50));
    p.drawEllipse(headC + QPointF(head * 0.75, -head * 0.85), head * 0.35, head * 0.25);
    p.drawEllipse(headC + QPointF(head * 0.35, -head * 0.95), head * 0.35, head * 0.25);
}

// s scales every offset. At s = 1 the hull is 80 px wide and 14 px deep, the mast 50 px tall, and
// the sail a triangle to its right. The pen is back at NoPen before the fills and at the end.
void boat(QPainter& p, QPointF c, double s, bool lamp) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3b, 0x2a, 0x22));
    p.drawPolygon(QPolygonF({c + QPointF(-40 * s, 0), c + QPointF(40 * s, 0), c + QPointF(28 * s, 14 * s), c + QPointF(-28 * s, 14 * s)}));
    p.setPen(QPen(QColor(0x3b, 0x2a, 0x22), 3 * s));
    p.drawLine(c, c + QPointF(0, -50 * s));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf4, 0xf1, 0xe6));
    p.drawPolygon(QPolygonF({c + QPointF(3 * s, -48 * s), c + QPointF(3 * s, -6 * s), c + QPointF(32 * s, -6 * s)}));
    // A lit boat gets a 26·s glow and a small bright disc to the left of the mast.
    if (lamp) {
        glow(p, c + QPointF(-20 * s, -8 * s), 26 * s, QColor(255, 220, 120, 220));
        p.setBrush(QColor(0xff, 0xf6, 0xc8));
        p.drawEllipse(c + QPointF(-20 * s, -8 * s), 4 * s, 4 * s);
    }
}

void houses(QPainter& p, double groundY, int count, double x0, double x1) {
    const QColor walls[] = {QColor(0xf6, 0xe7, 0xc1), QColor(0xcf, 0xe8, 0xf2), QColor(0xf3, 0xc9, 0xc0), QColor(0xe2, 0xf0, 0xcb)};
    const QColor roofs[] = {QColor(0x2f, 0x6f, 0xb0), QColor(0xc0, 0x4a, 0x3a), QColor(0x3d, 0x8a, 0x5a), QColor(0x8a, 0x4f, 0x9e)};
    // The span from x0 to x1 is split into equal slots, and each house takes 80% of its slot,
    // leaving gaps between them.
    const double step = (x1 - x0) / count;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        // The height varies without randomness: 40 + (i·17) mod 30 gives 40, 57, 44, 61 and 48 for
        // the first five houses.
        const double x = x0 + i * step, w = step * 0.8, h = 40 + (i * 17) % 30;
        // Wall and roof colours cycle every four houses.
        p.setBrush(walls[i % 4]);
        p.drawRect(QRectF(x, groundY - h, w, h));
        p.setBrush(roofs[i % 4]);
        // The roof overhangs the walls by 6 px on each side and peaks 28 px above them.
        p.drawPolygon(QPolygonF({QPointF(x - 6, groundY - h), QPointF(x + w + 6, groundY - h), QPointF(x + w / 2, groundY - h - 28)}));
        p.setBrush(QColor(0x5a, 0x7d, 0x9a));
        p.drawRect(QRectF(x + w * 0.3, groundY - h * 0.7, w * 0.3, h * 0.3));
    }
}

void stars(QPainter& p, int count, const QRectF& area, uint64_t seed) {
    // Position, radius and alpha are drawn from a Random built from the caller's seed, so each
    // scene passes its own seed.
    Random rnd(seed);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const QPointF c(area.left() + rnd.uniform() * area.width(), area.top() + rnd.uniform() * area.height());
        // The radius is 0.8 plus up to 2.2 scaled by the draw. The alpha is 140 plus the draw
        // scaled by 115, truncated to an int.
        const double r = 0.8 + rnd.uniform() * 2.2;
        p.setBrush(QColor(255, 250, 220, 140 + static_cast<int>(rnd.uniform() * 115)));
        p.drawEllipse(c, r, r);
    }
}

void flowers(QPainter& p, int count, const QRectF& area, const QColor& petal, uint64_t seed) {
    Random rnd(seed);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const QPointF c(area.left() + rnd.uniform() * area.width(), area.top() + rnd.uniform() * area.height());
        // The radius grows with depth in the area, from 3 px at its top to 8 px at its bottom, so
        // lower flowers look nearer.
        const double r = 3 + 5 * (c.y() - area.top()) / area.height();
        p.setBrush(petal);
        // Five petals sit 72° apart at distance r, each of radius 0.7r. The yellow centre of
        // radius 0.5r is drawn after them so it covers their inner edges.
        for (int k = 0; k < 5; ++k) {
            const double a = k * 2 * kPi / 5;
            p.drawEllipse(c + QPointF(std::cos(a) * r, std::sin(a) * r), r * 0.7, r * 0.7);
        }
        p.setBrush(QColor(0xf5, 0xc5, 0x18));
        p.drawEllipse(c, r * 0.5, r * 0.5);
    }
}

// Wide vertical stripes over the whole picture: with the big rings below, the pair the
// transitions run between, so their motion is plain to see.
void stripes(QPainter& p, int width, const QColor& a, const QColor& b) {
    // Stripe i is colour a when i is even, so the leftmost stripe is always a. A stripe that runs
    // past W is clipped by the image.
    for (int x = 0, i = 0; x < W; x += width, ++i) p.fillRect(QRect(x, 0, width, H), i % 2 ? b : a);
}

// The discs are drawn from largest to smallest, so each one covers the middle of the previous one
// and leaves a ring. For r = 215 and count 4 the radii are 215, 161.25, 107.5 and 53.75, coloured
// a, b, a, b.
void rings(QPainter& p, QPointF c, double r, int count, const QColor& a, const QColor& b) {
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const double ri = r * (count - i) / count;
        p.setBrush(i % 2 ? b : a);
        p.drawEllipse(c, ri, ri);
    }
}

void window(QPainter& p, const QRectF& r, const QColor& skyTop, const QColor& skyBottom) {
    gradient(p, r, skyTop, skyBottom);
    // A 14 px pen straddles the outline, so half the frame lies outside r. The two bars through
    // the centre split the sky into four panes.
    p.setPen(QPen(QColor(0xff, 0xfb, 0xf2), 14));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
    p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
    p.setPen(Qt::NoPen);
}

// ---- the numbered pictures ------------------------------------------------------

void bigNumber(QPainter& p, int n) {
    // The digits are laid out as a path at the origin and then moved so their bounding box is
    // centred on the picture, raised 10 px to leave room for the caption.
    QPainterPath path;
    const QFont font = latinFont(QStringLiteral("DejaVu Sans"), 230, true);
    path.addText(0, 0, font, QString::number(n));
    const QRectF box = path.boundingRect();
    path.translate(W / 2.0 - box.center().x(), H / 2.0 - box.center().y() - 10);
    p.setBrush(Qt::NoBrush);
    // The outline pass uses a 12 px dark pen. The fill then covers the inner half of that stroke,
    // which leaves a 6 px rim around the white digits.
    p.setPen(QPen(QColor(20, 20, 40, 200), 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 225));
    p.drawPath(path);
}

void caption(QPainter& p, const QString& text) {
    // The font must be set before fontMetrics is called, because the metrics describe the
    // painter's current font.
    p.setFont(japaneseFont(24));
    // The box fits the measured text plus 14 px on each side. It sits 16 px from the left and
    // spans y 424 to 464, below the raised number.
    const QRectF box(16, H - 56, p.fontMetrics().horizontalAdvance(text) + 28, 40);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 130));
    p.drawRoundedRect(box, 10, 10);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, text);
}

// The title becomes the caption, and the scenery paints the whole background before the number and
// caption go over it.
struct EventPicture {
    QString title;
    std::function<void(QPainter&)> scenery;
};

// Picture n on disk is entry n − 1 of this list, followed by the album, so reordering entries
// renumbers the files. None of the lambdas capture anything.
std::vector<EventPicture> eventPictures() {
    return {
        {QStringLiteral("朝の港"), [](QPainter& p) {
             gradient(p, QRectF(0, 0, W, 300), QColor(0x8f, 0xd3, 0xff), QColor(0xff, 0xe5, 0xb4));
             sun(p, QPointF(520, 130), 46, QColor(0xff, 0xf3, 0xa0));
             sea(p, 290, QColor(0x3a, 0x9b, 0xd6), QColor(0x1b, 0x5e, 0x9a), QColor(255, 255, 255, 120));
             p.setBrush(QColor(0xc9, 0xb2, 0x8a));
             p.drawRect(QRectF(0, 290, 280, 40));
             houses(p, 292, 5, 10, 270);
             boat(p, QPointF(420, 360), 1.0, false);
             boat(p, QPointF(560, 330), 0.6, false);
         }},
        {QStringLiteral("風鈴の窓"), [](QPainter& p) {
             p.fillRect(QRect(0, 0, W, H), QColor(0xf4, 0xd9, 0xb0));
             window(p, QRectF(110, 60, 420, 300), QColor(0x7e, 0xc8, 0xf5), QColor(0xd8, 0xf1, 0xff));
             p.setBrush(QColor(0xf2, 0x9b, 0xb0));
             p.drawRect(QRectF(40, 40, 70, 360));
             p.drawRect(QRectF(530, 40, 70, 360));
             p.setPen(QPen(QColor(0x6a, 0x55, 0x40), 2));
             p.drawLine(QPointF(320, 53), QPointF(320, 120));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0xff, 0xc8, 0xd2));
             p.drawChord(QRectF(292, 110, 56, 56), 0, 180 * 16);
             p.setBrush(QColor(0x8e, 0xd0, 0xf0));
             p.drawRect(QRectF(311, 150, 18, 60));
             p.fillRect(QRect(0, 400, W, 80), QColor(0xb9, 0x8a, 0x5c));
         }},
        {QStringLiteral("玄関の扉"), [](QPainter& p) {
             p.fillRect(QRect(0, 0, W, H), QColor(0xc8, 0xe6, 0xc9));
             p.setBrush(QColor(0x8d, 0x5a, 0x3b));
             p.drawRoundedRect(QRectF(220, 60, 200, 420), 14, 14);
             p.setBrush(QColor(0x74, 0x47, 0x2c));
             p.drawRect(QRectF(245, 90, 150, 150));
             p.drawRect(QRectF(245, 270, 150, 170));
             p.setBrush(QColor(0xf2, 0xc1, 0x4e));
             p.drawEllipse(QPointF(395, 270), 10, 10);
             p.setBrush(QColor(0xd9, 0x6c, 0x4c));
             p.drawRect(QRectF(90, 380, 70, 100));
             p.drawRect(QRectF(480, 380, 70, 100));
             flowers(p, 10, QRectF(80, 340, 90, 40), QColor(0xff, 0xe0, 0xef), 31);
             flowers(p, 10, QRectF(470, 340, 90, 40), QColor(0xff, 0xf5, 0xb0), 32);
         }},
        {QStringLiteral("手紙"), [](QPainter& p) {
             // Stripes fill the whole frame here; the envelope is drawn over them in the lower
             // right.
             stripes(p, 40, QColor(0xff, 0xf3, 0xd6), QColor(0xe0, 0x8c, 0x74));
             p.setBrush(QColor(0xff, 0xff, 0xff));
             p.drawRect(QRectF(430, 330, 170, 110));
             p.setPen(QPen(QColor(0xc0, 0x6a, 0x50), 3));
             p.drawPolyline(QPolygonF({QPointF(430, 330), QPointF(515, 390), QPointF(600, 330)}));
             p.setPen(Qt::NoPen);
         }},
        {QStringLiteral("灯台のあかり"), [](QPainter& p) {
             p.fillRect(QRect(0, 0, W, H), QColor(0x10, 0x20, 0x4a));
             stars(p, 60, QRectF(0, 0, W, H), 5);
             // Concentric rings over a starry night, centred in the frame.
             rings(p, QPointF(W / 2.0, H / 2.0), 215, 4, QColor(0xff, 0xd5, 0x4f), QColor(0xff, 0xf1, 0xb0));
         }},
        {QStringLiteral("わかれ道"), [](QPainter& p) {
             gradient(p, QRectF(0, 0, W, 240), QColor(0x9c, 0xd8, 0xff), QColor(0xe6, 0xf7, 0xff));
             sea(p, 220, QColor(0x5b, 0xb6, 0xe0), QColor(0x2f, 0x86, 0xc4), QColor(255, 255, 255, 110), 3);
             hill(p, -80, 380, 300, 120, QColor(0x6c, 0xb8, 0x5a));
             lighthouse(p, QPointF(150, 200), 130, false);
             gradient(p, QRectF(0, 330, W, 150), QColor(0x8c, 0xcf, 0x6c), QColor(0x5f, 0xa6, 0x4a));
             p.setBrush(QColor(0xf0, 0xdc, 0xa8));
             // Both roads are closed outlines that are wide at the bottom edge and narrow toward
             // the distance. The left one ends at 15 px wide beside the lighthouse, and the right
             // one reaches the right edge.
             QPainterPath left, right;
             left.moveTo(280, 480); left.cubicTo(250, 400, 200, 330, 170, 230); left.lineTo(185, 230);
             left.cubicTo(230, 330, 300, 400, 340, 480); left.closeSubpath();
             right.moveTo(360, 480); right.cubicTo(420, 400, 520, 360, 640, 340); right.lineTo(640, 370);
             right.cubicTo(540, 390, 460, 430, 430, 480); right.closeSubpath();
             p.drawPath(left);
             p.drawPath(right);
         }},
        {QStringLiteral("浜辺"), [](QPainter& p) {
             gradient(p, QRectF(0, 0, W, 200), QColor(0x6e, 0xc6, 0xff), QColor(0xd4, 0xf0, 0xff));
             sun(p, QPointF(110, 80), 36, QColor(0xff, 0xf7, 0xc0));
             sea(p, 200, QColor(0x2c, 0xb5, 0xc8), QColor(0x1b, 0x8f, 0xb0), QColor(255, 255, 255, 140), 4);
             gradient(p, QRectF(0, 330, W, 150), QColor(0xf6, 0xe2, 0xb6), QColor(0xe9, 0xc9, 0x8e));
             p.setPen(QPen(QColor(255, 255, 255, 220), 6, Qt::SolidLine, Qt::RoundCap));
             QPainterPath foam;
             foam.moveTo(0, 332);
             // A sine wave 5 px high marks the foam line where the sand, starting at y 330, meets
             // the sea.
             for (int x = 0; x <= W; x += 8) foam.lineTo(x, 332 + 5 * std::sin(x / 35.0));
             p.drawPath(foam);
             p.setPen(Qt::NoPen);
         }},
        {QStringLiteral("貝がら"), [](QPainter& p) {
             gradient(p, QRectF(0, 0, W, H), QColor(0xf6, 0xe4, 0xc4), QColor(0xe2, 0xc3, 0x92));
             Random rnd(8);
             p.setBrush(QColor(0xc9, 0xa6, 0x74));
             // Three hundred small dots give the sand its grain before the shell is drawn.
             for (int i = 0; i < 300; ++i) p.drawEllipse(QPointF(rnd.uniform() * W, rnd.uniform() * H), 1.5, 1.5);
             // a scallop shell: ribs fanning out from the hinge, each ending in a bump
             const QPointF hinge(160, 420);
             const int ribs = 9;
             // In Qt's y-down coordinates, angles between 1.1π and 1.9π point upward, so the ribs
             // fan above the hinge. Each rib spans 0.8π / 9 ≈ 16°.
             const double from = kPi * 1.1, to = kPi * 1.9, step = (to - from) / ribs;
             for (int k = 0; k < ribs; ++k) {
                 const double a0 = from + k * step, mid = a0 + step / 2;
                 // The tip lies 165 px out along the rib's middle angle. The quadratic control
                 // point is 14 px beyond that, so each rib ends in a rounded bump past its 160 px
                 // straight edges.
                 const QPointF tip = hinge + QPointF(std::cos(mid), std::sin(mid)) * 165;
                 QPainterPath rib;
                 rib.moveTo(hinge);
                 rib.lineTo(hinge + QPointF(std::cos(a0), std::sin(a0)) * 160);
                 rib.quadTo(tip + QPointF(std::cos(mid), std::sin(mid)) * 14, hinge + QPointF(std::cos(a0 + step), std::sin(a0 + step)) * 160);
                 rib.closeSubpath();
                 p.setBrush(k % 2 ? QColor(0xf2, 0x96, 0xaa) : QColor(0xfc, 0xcc, 0xd6));
                 p.drawPath(rib);
             }
             p.setBrush(QColor(0xe8, 0x86, 0x9a));
             // The hinge block goes on last so it covers the point where all the ribs meet.
             p.drawRect(QRectF(hinge.x() - 28, hinge.y() - 6, 56, 20));
         }},
        {QStringLiteral("金色の海"), [](QPainter& p) {
             gradient(p, QRectF(0, 0, W, 260), QColor(0xf7, 0x8a, 0x3c), QColor(0xff, 0xd8, 0x6a));
             sun(p, QPointF(320, 250), 60, QColor(0xff, 0xf0, 0x9a));
             sea(p, 260, QColor(0xe9, 0xa8, 0x32), QColor(0x9c, 0x5a, 0x1a), QColor(255, 246, 190, 200), 7);
         }},
        {QStringLiteral("夕焼けの岬"), [](QPainter& p) {
             gradient(p, QRectF(0, 0, W, 280), QColor(0x6a, 0x3d, 0x9a), QColor(0xff, 0x7a, 0x59));
             sun(p, QPointF(200, 270), 40, QColor(0xff, 0xc0, 0x60));
             sea(p, 280, QColor(0x8a, 0x4a, 0x7a), QColor(0x3a, 0x1f, 0x4a), QColor(255, 180, 160, 120), 5);
             hill(p, 380, 760, 330, 200, QColor(0x2a, 0x18, 0x30));
             lighthouse(p, QPointF(540, 255), 160, false);
         }},
        {QStringLiteral("坂道"), [](QPainter& p) {
             gradient(p, QRectF(0, 0, W, H), QColor(0xff, 0x9e, 0x80), QColor(0xff, 0xe0, 0xa0));
             p.setBrush(QColor(0x5e, 0x8f, 0x4a));
             p.drawPolygon(QPolygonF({QPointF(0, 480), QPointF(0, 420), QPointF(640, 150), QPointF(640, 480)}));
             p.setBrush(QColor(0xe8, 0xd2, 0x9c));
             p.drawPolygon(QPolygonF({QPointF(80, 480), QPointF(120, 400), QPointF(600, 190), QPointF(610, 215), QPointF(200, 480)}));
             lighthouse(p, QPointF(585, 175), 150, false);
             girl(p, QPointF(250, 370), 110, QColor(0x3f, 0x7c, 0xd8));
         }},
        {QStringLiteral("花の丘"), [](QPainter& p) {
             gradient(p, QRectF(0, 0, W, H), QColor(0x8c, 0xd4, 0xff), QColor(0xe8, 0xf8, 0xff));
             hill(p, -200, 500, 300, 150, QColor(0x8f, 0xd0, 0x6a));
             hill(p, 150, 900, 340, 180, QColor(0x6c, 0xb8, 0x52));
             flowers(p, 140, QRectF(0, 260, W, 220), QColor(0xff, 0xff, 0xff), 12);
         }},
        {QStringLiteral("灯台の扉"), [](QPainter& p) {
             stripes(p, 32, QColor(0xb5, 0x65, 0x3a), QColor(0x6e, 0x35, 0x1c));
             p.fillRect(QRect(0, 70, W, 18), QColor(0x3a, 0x3a, 0x44));
             p.fillRect(QRect(0, 392, W, 18), QColor(0x3a, 0x3a, 0x44));
             p.setPen(QPen(QColor(0xe0, 0xb0, 0x40), 8));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(560, 250), 26, 26);
             p.setPen(Qt::NoPen);
         }},
        {QStringLiteral("らせん階段"), [](QPainter& p) {
             p.fillRect(QRect(0, 0, W, H), QColor(0x50, 0x5a, 0x70));
             rings(p, QPointF(W / 2.0, H / 2.0), 235, 8, QColor(0xf2, 0xf2, 0xf5), QColor(0x8a, 0x9b, 0xc0));
             glow(p, QPointF(W / 2.0, H / 2.0), 40, QColor(0xff, 0xf7, 0xd0));
         }},
        {QStringLiteral("灯室"), [](QPainter& p) {
             gradient(p, QRectF(0, 0, W, H), QColor(0x14, 0x1e, 0x5a), QColor(0x5a, 0x6e, 0xb8));
             stars(p, 40, QRectF(0, 0, W, 200), 15);
             p.setPen(QPen(QColor(0x22, 0x22, 0x2a), 10));
             // Dark window bars at x = 40, 180, 320, 460 and 600, each stopping at the floor line
             // at y 380.
             for (int x = 40; x < W; x += 140) p.drawLine(x, 0, x, 380);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0x8f, 0xb8, 0xb0));
             p.drawEllipse(QRectF(230, 140, 180, 220));
             p.setBrush(QColor(0x5f, 0x85, 0x80));
             p.drawRect(QRectF(290, 340, 60, 60));
             p.fillRect(QRect(0, 380, W, 100), QColor(0x2a, 0x24, 0x20));
             p.fillRect(QRect(0, 372, W, 10), QColor(0xc8, 0x9b, 0x3c));
         }},
        {QStringLiteral("レンズ"), [](QPainter& p) {
             // Columns 48 px wide, each with its own left-to-right gradient. 640 / 48 needs 14
             // columns, and the last one is clipped.
             for (int x = 0, i = 0; x < W; x += 48, ++i) {
                 QLinearGradient g(x, 0, x + 48, 0);
                 g.setColorAt(0, i % 2 ? QColor(0x1d, 0x6f, 0x78) : QColor(0x7f, 0xe0, 0xd8));
                 g.setColorAt(1, i % 2 ? QColor(0x0c, 0x3a, 0x44) : QColor(0x3a, 0xa8, 0xb0));
                 p.fillRect(QRect(x, 0, 48, H), g);
             }
         }},
        {QStringLiteral("ともる光"), [](QPainter& p) {
             p.fillRect(QRect(0, 0, W, H), Qt::black);
             p.setPen(QPen(QColor(255, 240, 170, 150), 6));
             // Sixteen rays π/8 apart run from radius 200 to 300. The disc of radius 190 drawn
             // next leaves a 10 px dark gap before the rays.
             for (int k = 0; k < 16; ++k) {
                 const double a = k * kPi / 8;
                 p.drawLine(QPointF(W / 2.0, H / 2.0) + QPointF(std::cos(a), std::sin(a)) * 200,
                            QPointF(W / 2.0, H / 2.0) + QPointF(std::cos(a), std::sin(a)) * 300);
             }
             QRadialGradient g(QPointF(W / 2.0, H / 2.0), 190);
             g.setColorAt(0, QColor(0xff, 0xff, 0xf0));
             g.setColorAt(0.6, QColor(0xff, 0xe6, 0x6a));
             g.setColorAt(1, QColor(0xff, 0xa8, 0x20));
             p.setPen(Qt::NoPen);
             p.setBrush(g);
             p.drawEllipse(QPointF(W / 2.0, H / 2.0), 190, 190);
         }},
        {QStringLiteral("光の帯"), [](QPainter& p) {
             gradient(p, QRectF(0, 0, W, 300), QColor(0x05, 0x0a, 0x25), QColor(0x1a, 0x2a, 0x5a));
             stars(p, 90, QRectF(0, 0, W, 280), 18);
             sea(p, 300, QColor(0x10, 0x1e, 0x44), QColor(0x04, 0x08, 0x18), QColor(120, 150, 220, 90), 5);
             hill(p, -120, 260, 330, 250, QColor(0x0a, 0x0a, 0x14));
             lighthouse(p, QPointF(90, 280), 180, true);
             // Two translucent triangles from near the lamp to the right edge form the beams. The
             // upper one is more opaque than the lower.
             p.setBrush(QColor(255, 240, 160, 90));
             p.drawPolygon(QPolygonF({QPointF(90, 150), QPointF(640, 60), QPointF(640, 200)}));
             p.setBrush(QColor(255, 240, 160, 50));
             p.drawPolygon(QPolygonF({QPointF(90, 150), QPointF(640, 230), QPointF(640, 330)}));
         }},
        {QStringLiteral("かえってくる船"), [](QPainter& p) {
             gradient(p, QRectF(0, 0, W, 260), QColor(0x08, 0x10, 0x30), QColor(0x24, 0x34, 0x6a));
             stars(p, 70, QRectF(0, 0, W, 240), 19);
             sea(p, 260, QColor(0x12, 0x22, 0x4c), QColor(0x05, 0x0a, 0x1c), QColor(110, 140, 210, 80), 5);
             boat(p, QPointF(140, 300), 0.7, true);
             boat(p, QPointF(330, 340), 1.0, true);
             boat(p, QPointF(520, 290), 0.6, true);
             boat(p, QPointF(470, 410), 1.3, true);
         }},
        {QStringLiteral("星空"), [](QPainter& p) {
             gradient(p, QRectF(0, 0, W, H), QColor(0x1a, 0x0c, 0x3a), QColor(0x0c, 0x1e, 0x50));
             p.setBrush(QColor(200, 200, 255, 35));
             // A faint band across the sky goes down before the stars, so the stars stay bright
             // over it.
             p.drawPolygon(QPolygonF({QPointF(0, 340), QPointF(0, 250), QPointF(640, 20), QPointF(640, 120)}));
             stars(p, 260, QRectF(0, 0, W, 400), 20);
             p.fillRect(QRect(0, 400, W, 80), QColor(0x0a, 0x0a, 0x12));
             p.fillRect(QRect(0, 380, W, 8), QColor(0x30, 0x2a, 0x24));
             // Fence posts every 60 px hang from the rail at y 380.
             for (int x = 10; x < W; x += 60) p.fillRect(QRect(x, 380, 6, 24), QColor(0x30, 0x2a, 0x24));
             girl(p, QPointF(470, 440), 120, QColor(0x2a, 0x3a, 0x6a));
         }},
        {QStringLiteral("病院の朝"), [](QPainter& p) {
             p.fillRect(QRect(0, 0, W, H), QColor(0xd8, 0xf0, 0xe4));
             window(p, QRectF(330, 50, 260, 220), QColor(0xa8, 0xdc, 0xff), QColor(0xff, 0xf4, 0xd0));
             p.setBrush(QColor(0xff, 0xff, 0xff));
             p.drawRoundedRect(QRectF(40, 300, 380, 110), 16, 16);
             p.setBrush(QColor(0xb8, 0xd4, 0xf0));
             p.drawRoundedRect(QRectF(60, 280, 120, 50), 14, 14);
             p.setBrush(QColor(0x9a, 0x8a, 0x78));
             // fillRect takes its own colour, so these table legs do not depend on the brush set
             // above.
             p.fillRect(QRect(40, 410, 12, 60), QColor(0x9a, 0x8a, 0x78));
             p.fillRect(QRect(408, 410, 12, 60), QColor(0x9a, 0x8a, 0x78));
             p.setBrush(QColor(0x7f, 0xb8, 0xd8));
             p.drawRect(QRectF(500, 330, 40, 60));
             flowers(p, 8, QRectF(488, 290, 64, 40), QColor(0xff, 0xb0, 0xc0), 21);
         }},
        {QStringLiteral("おじいさん"), [](QPainter& p) {
             gradient(p, QRectF(0, 0, W, H), QColor(0xfb, 0xe9, 0xcf), QColor(0xf0, 0xc8, 0x96));
             const QPointF c(W / 2.0, 250);
             p.setBrush(QColor(0x2a, 0x3a, 0x6a));
             p.drawRoundedRect(QRectF(150, 370, 340, 140), 60, 60);
             p.setBrush(QColor(0xfb, 0xd8, 0xbc));
             p.drawEllipse(c, 140, 150);
             p.setBrush(QColor(0xf7, 0xf7, 0xf7));
             // The start angle 180·16 with span 180·16 is the lower half of the ellipse, which
             // forms the white beard over the face. The chord after it, from 0, is the upper half
             // and forms the cap.
             p.drawChord(QRectF(c.x() - 140, c.y() - 60, 280, 270), 180 * 16, 180 * 16);
             p.setBrush(QColor(0x1e, 0x2a, 0x50));
             p.drawChord(QRectF(c.x() - 150, c.y() - 200, 300, 200), 0, 180 * 16);
             // The brim is a plain bar across the cap's lower edge.
             p.fillRect(QRectF(c.x() - 170, c.y() - 108, 340, 18), QColor(0x1e, 0x2a, 0x50));
         }},
        {QStringLiteral("ふたりの灯台"), [](QPainter& p) {
             gradient(p, QRectF(0, 0, W, H), QColor(0xa8, 0xdc, 0xff), QColor(0xff, 0xe4, 0xf0));
             hill(p, -100, 760, 360, 200, QColor(0x9c, 0xd8, 0x70));
             lighthouse(p, QPointF(470, 300), 220, false);
             p.setBrush(QColor(0x7a, 0x52, 0x3a));
             p.drawRect(QRectF(110, 230, 18, 120));
             Random rnd(23);
             for (int i = 0; i < 40; ++i) {
                 // Each blossom's green channel is 0xb7 plus up to 30 scaled by the draw, so the
                 // pinks vary slightly. The offsets around (120, 200) are bipolar draws scaled by
                 // 80 and 50.
                 p.setBrush(QColor(0xff, 0xb7 + static_cast<int>(rnd.uniform() * 30), 0xc8, 220));
                 p.drawEllipse(QPointF(120 + rnd.bipolar() * 80, 200 + rnd.bipolar() * 50), 18, 18);
             }
             girl(p, QPointF(250, 420), 100, QColor(0xe8, 0x4a, 0x5a));
             // The two girls share the same figure at heights 100 and 150, with different dresses.
             girl(p, QPointF(320, 420), 150, QColor(0x2a, 0x3a, 0x6a));
         }},
        {QStringLiteral("おしまい"), [](QPainter& p) {
             gradient(p, QRectF(0, 0, W, H), QColor(0xd6, 0xc8, 0xff), QColor(0xff, 0xd9, 0xc0));
             stars(p, 80, QRectF(0, 0, W, H), 24);
             lighthouse(p, QPointF(560, 460), 200, true);
         }},
    };
}

// The album after the ending: the lighthouse through the four seasons, at four times of
// day each, so the gallery has a third page to turn to.
std::vector<EventPicture> albumPictures() {
    // One time of day: its sky and sea colours and its sun position, or stars and a lit lamp when
    // night is set.
    struct Time {
        const char* name;
        QColor skyTop, skyBottom, seaFar, seaNear;
        // Left at (0, 0) for night, where it is never read.
        QPointF sunAt;  // no sun at night
        bool night;
    };
    const Time times[] = {
        {"朝", QColor(0x9c, 0xd4, 0xff), QColor(0xff, 0xe9, 0xc4), QColor(0x5a, 0xaa, 0xdc), QColor(0x26, 0x6e, 0xa8), {120, 170}, false},
        {"昼", QColor(0x3c, 0x9c, 0xf0), QColor(0xb8, 0xe2, 0xff), QColor(0x2e, 0x8c, 0xd0), QColor(0x12, 0x4c, 0x8c), {420, 70}, false},
        {"夕方", QColor(0xf0, 0x8c, 0x5a), QColor(0xff, 0xd6, 0x8c), QColor(0xd8, 0x8a, 0x5a), QColor(0x6a, 0x3a, 0x4a), {520, 250}, false},
        {"夜", QColor(0x08, 0x10, 0x30), QColor(0x20, 0x30, 0x66), QColor(0x1a, 0x2a, 0x5a), QColor(0x06, 0x0c, 0x24), {}, true},
    };
    struct Season {
        const char* name;
        // land colours the headland; accent colours the flowers, except in winter, which draws
        // snow instead.
        QColor land, accent;  // the headland and what grows (or lies) on it
    };
    const Season seasons[] = {
        {"春", QColor(0x7c, 0xc0, 0x5c), QColor(0xff, 0xe0, 0x40)},
        {"夏", QColor(0x3c, 0x9c, 0x3c), QColor(0xff, 0x80, 0xa0)},
        {"秋", QColor(0xc0, 0x7c, 0x30), QColor(0xe8, 0x40, 0x20)},
        {"冬", QColor(0xe8, 0xee, 0xf6), QColor(0xff, 0xff, 0xff)},
    };
    std::vector<EventPicture> album;
    // Seasons form the outer loop and times the inner one, so the album index is s·4 + t and the
    // seed is 100 plus that index. For example, autumn evening (s = 2, t = 2) gets seed 110 and
    // sits at album position 10.
    for (int s = 0; s < 4; ++s) {
        for (int t = 0; t < 4; ++t) {
            // The season, time and seed are copied into the lambda by value because the arrays are
            // local to this function. The lambdas run later, from writeEventPictures, after this
            // frame is gone.
            const Season season = seasons[s];
            const Time time = times[t];
            const uint64_t seed = 100 + s * 4 + t;
            // The title joins the season word, の and the time word.
            album.push_back({QString::fromUtf8(season.name) + QStringLiteral("の") + QString::fromUtf8(time.name),
                             [season, time, seed, s](QPainter& p) {
                                 gradient(p, QRectF(0, 0, W, 300), time.skyTop, time.skyBottom);
                                 if (time.night) stars(p, 90, QRectF(0, 0, W, 280), seed);
                                 else sun(p, time.sunAt, 38, QColor(0xff, 0xf0, 0xa8));
                                 sea(p, 290, time.seaFar, time.seaNear, QColor(255, 255, 255, 90), 5);
                                 QColor land = season.land;
                                 // darker(260) divides the brightness by 2.6, so the headland
                                 // reads as land in shadow at night.
                                 if (time.night) land = land.darker(260);
                                 hill(p, 260, W + 120, 360, 250, land);
                                 // Winter reuses stars over the whole frame as snow. Its seed is
                                 // offset by 50, so its pattern differs from the night-sky stars
                                 // drawn with seed.
                                 if (s == 3) stars(p, 120, QRectF(0, 0, W, H), seed + 50);  // falling snow
                                 else flowers(p, 26, QRectF(330, 330, 300, 130), season.accent, seed);
                                 // The lamp is lit only in the night pictures.
                                 lighthouse(p, QPointF(470, 330), 210, time.night);
                             }});
        }
    }
    return album;
}

// The scenery comes first, then the number, then the caption, so the caption box sits above the
// digits. The pen is reset between them so the overlay starts from the same state whatever the
// scenery left.
QImage drawEventPicture(int n, const EventPicture& pic) {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    pic.scenery(p);
    p.setPen(Qt::NoPen);
    bigNumber(p, n);
    caption(p, pic.title);
    return img;
}

// Shown in place of a picture the player has not seen yet, as its text says. It is also written as
// a thumbnail.
QImage drawNothing() {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    gradient(p, QRectF(0, 0, W, H), QColor(0x9a, 0x9a, 0x9a), QColor(0x6e, 0x6e, 0x6e));
    p.setPen(QColor(0xe8, 0xe8, 0xe8));
    p.setFont(latinFont(QStringLiteral("DejaVu Sans"), 300, true));
    p.drawText(QRect(0, -20, W, H), Qt::AlignCenter, QStringLiteral("?"));
    p.setFont(japaneseFont(28));
    p.drawText(QRect(0, 380, W, 60), Qt::AlignCenter, QStringLiteral("まだ見ていない絵です"));
    return img;
}

QImage drawNowLoading() {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    gradient(p, QRectF(0, 0, W, H), QColor(0x0a, 0x14, 0x36), QColor(0x1c, 0x2c, 0x5c));
    stars(p, 70, QRectF(0, 0, W, H), 42);
    lighthouse(p, QPointF(120, 400), 200, true);
    p.setPen(Qt::white);
    p.setFont(latinFont(QStringLiteral("DejaVu Serif"), 52, true, true));
    p.drawText(QRect(160, 160, 460, 90), Qt::AlignCenter, QStringLiteral("Now Loading..."));
    p.setFont(japaneseFont(24));
    p.setPen(QColor(0xd0, 0xdc, 0xff));
    p.drawText(QRect(160, 250, 460, 40), Qt::AlignCenter, QStringLiteral("よみこみ中です。しばらくお待ちください"));
    p.setPen(Qt::NoPen);
    // Five dots whose alpha rises from 80 to 220 left to right.
    for (int i = 0; i < 5; ++i) {
        p.setBrush(QColor(0xff, 0xe6, 0x80, 80 + i * 35));
        p.drawEllipse(QPointF(330 + i * 40, 330), 9, 9);
    }
    return img;
}

// ---- start screens --------------------------------------------------------------

QImage drawLogo() {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(0, 0, W, H), QColor(0xfb, 0xf6, 0xec));
    // A quill whose tip carries a small flame: a plume and a wick.
    p.save();
    // These transforms apply to points last-to-first: subtract (312, 243), scale by 0.85, then add
    // (320, 170). The drawing's point (312, 243) therefore lands at (320, 170), above the name.
    p.translate(320, 170);
    p.scale(0.85, 0.85);
    p.translate(-312, -243);
    QPainterPath feather;
    feather.moveTo(250, 300);
    feather.cubicTo(270, 220, 330, 130, 420, 90);
    feather.cubicTo(400, 170, 340, 250, 250, 300);
    QLinearGradient g(250, 300, 420, 90);
    g.setColorAt(0, QColor(0x1f, 0x5f, 0x7a));
    g.setColorAt(1, QColor(0x6f, 0xc3, 0xc8));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(feather);
    p.setPen(QPen(QColor(0xfb, 0xf6, 0xec), 2));
    // Eight pale barbs at t = 1/9 … 8/9 along a line from (250, 300) to (420, 90), bowed by a 30
    // px sine, each a short stroke angled down to the right.
    for (int i = 1; i < 9; ++i) {
        const double t = i / 9.0;
        const QPointF on(250 + 170 * t, 300 - 210 * t + 30 * std::sin(t * kPi));
        p.drawLine(on, on + QPointF(18, 6));
    }
    p.setPen(QPen(QColor(0x3a, 0x2a, 0x20), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(250, 300), QPointF(232, 330));
    p.setPen(Qt::NoPen);
    QPainterPath flame;
    flame.moveTo(228, 336);
    flame.cubicTo(205, 360, 215, 392, 228, 396);
    flame.cubicTo(242, 392, 252, 360, 228, 336);
    // The glow goes down before the flame so the flame sits on it, and the pale core ellipse is
    // drawn last.
    glow(p, QPointF(228, 375), 50, QColor(0xff, 0xc8, 0x50, 120));
    p.setBrush(QColor(0xff, 0x9a, 0x2a));
    p.drawPath(flame);
    p.setBrush(QColor(0xff, 0xe6, 0x7a));
    p.drawEllipse(QPointF(228, 382), 6, 10);
    p.restore();
    p.setPen(QColor(0x22, 0x2c, 0x4a));
    p.setFont(latinFont(QStringLiteral("URW Bookman"), 64, true, true));
    p.drawText(QRect(0, 330, W, 90), Qt::AlignCenter, QStringLiteral("Plumewick"));
    p.setPen(QColor(0x8a, 0x80, 0x74));
    p.setFont(latinFont(QStringLiteral("DejaVu Serif"), 20, false, true));
    p.drawText(QRect(0, 410, W, 40), Qt::AlignCenter, QStringLiteral("presents"));
    return img;
}

QImage drawNotice() {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(0, 0, W, H), QColor(0x10, 0x12, 0x1c));
    p.setPen(QPen(QColor(0xc9, 0xa4, 0x5c), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(40, 40, W - 80, H - 80), 18, 18);
    p.setPen(QColor(0xff, 0xe6, 0xa8));
    p.setFont(japaneseFont(34));
    p.drawText(QRect(0, 70, W, 60), Qt::AlignCenter, QStringLiteral("おことわり"));
    p.setPen(QColor(0xf0, 0xf0, 0xf0));
    p.setFont(japaneseFont(21));
    const QStringList lines = {
        QStringLiteral("この物語はフィクションです。"),
        QStringLiteral("登場する人物・町・灯台は架空のものであり、"),
        QStringLiteral("実在のものとは関係ありません。"),
        QString(),
        QStringLiteral("音の出る場面があります。"),
        QStringLiteral("音量に気をつけて、ゆっくりお楽しみください。"),
    };
    // Rows are 36 px tall starting at y 160, so the six lines end at 376. The empty string yields
    // a blank row between the two paragraphs.
    for (int i = 0; i < lines.size(); ++i) p.drawText(QRect(0, 160 + i * 36, W, 36), Qt::AlignCenter, lines[i]);
    p.setPen(QColor(0x9a, 0x9a, 0xb0));
    p.setFont(latinFont(QStringLiteral("URW Bookman"), 22, true, true));
    p.drawText(QRect(0, 390, W, 40), Qt::AlignCenter, QStringLiteral("Plumewick"));
    return img;
}

QImage drawTitle() {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The sky runs from deep blue through purple at 55% to orange at the horizon, over the top 300
    // px.
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(0x14, 0x1c, 0x4a));
    sky.setColorAt(0.55, QColor(0x7a, 0x4a, 0x8a));
    sky.setColorAt(1, QColor(0xf6, 0xa8, 0x6a));
    p.fillRect(QRect(0, 0, W, 300), sky);
    stars(p, 70, QRectF(0, 0, W, 140), 77);
    sea(p, 300, QColor(0x3a, 0x3c, 0x7a), QColor(0x0c, 0x12, 0x30), QColor(255, 200, 170, 90), 5);
    hill(p, -160, 300, 320, 240, QColor(0x12, 0x10, 0x22));
    p.setBrush(QColor(255, 240, 170, 70));
    // The beam is drawn before the lighthouse so the tower and lamp cover its start.
    p.drawPolygon(QPolygonF({QPointF(105, 176), QPointF(640, 120), QPointF(640, 230)}));
    lighthouse(p, QPointF(105, 290), 150, true);
    // Title and subtitle above the button column.
    QPainterPath title;
    // The word is laid out as a path at a 96 px size so it can be scaled, outlined and
    // gradient-filled like the numbers.
    title.addText(0, 0, latinFont(QStringLiteral("C059"), 96, true, true), QStringLiteral("Tessaroon"));
    // Fit the word between the lighthouse and the right edge.
    const QRectF box = title.boundingRect();
    // The word only shrinks, never grows: a 500 px wide word is scaled by 0.84, and one narrower
    // than 420 px keeps its size.
    const double scale = std::min(1.0, 420 / box.width());
    // The scale is about the origin, so the bounding box is measured again before centring the
    // word at (400, 105).
    title = QTransform().scale(scale, scale).map(title);
    const QRectF fitted = title.boundingRect();
    title.translate(400 - fitted.center().x(), 105 - fitted.center().y());
    p.setPen(QPen(QColor(0x1a, 0x14, 0x3a, 200), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(title);
    // The gold gradient is in picture coordinates, from y 60 to 160, spanning the band where the
    // centred title sits.
    QLinearGradient gold(0, 60, 0, 160);
    gold.setColorAt(0, QColor(0xff, 0xf6, 0xd0));
    gold.setColorAt(1, QColor(0xf2, 0xc0, 0x5a));
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    p.drawPath(title);
    p.setPen(QColor(0xff, 0xf0, 0xe0));
    p.setFont(japaneseFont(24));
    p.drawText(QRect(180, 170, 430, 40), Qt::AlignCenter, QStringLiteral("～ タルモと岬の灯台 ～"));
    // A calm panel for the seven 211 x 26 buttons at (304, 256) .. (515, 426).
    p.setPen(QPen(QColor(0xc9, 0xa4, 0x5c), 2));
    p.setBrush(kPanel);
    // The panel extends 10 px beyond the button area on every side: 231 = 211 + 20 and 190 = 170 +
    // 20. Its fill is kPanel, the colour the buttons use for their corners.
    p.drawRoundedRect(QRectF(294, 246, 231, 190), 12, 12);
    return img;
}

// ---- buttons --------------------------------------------------------------------

struct ButtonStyle {
    // The gradient ends, outline and caption colour of one kind of button.
    QColor top, bottom, border, text;
};

QImage drawButton(const QString& caption, const ButtonStyle& s) {
    // The canvas is filled with kPanel, so the pixels outside the rounded corners match the title
    // panel the buttons sit on.
    QImage img = canvas(211, 26);
    img.fill(kPanel);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, 0, 26);
    g.setColorAt(0, s.top);
    g.setColorAt(1, s.bottom);
    p.setPen(QPen(s.border, 1.2));
    p.setBrush(g);
    // Inset by 1 px so the 1.2 px border is not clipped at the image edge.
    p.drawRoundedRect(QRectF(1, 1, 209, 24), 8, 8);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1));
    // The highlight sits on a half-pixel y, so the 1 px line covers one pixel row and stays sharp.
    p.drawLine(QPointF(9, 3.5), QPointF(202, 3.5));
    p.setPen(s.text);
    p.setFont(japaneseFont(17));
    p.drawText(QRect(0, 0, 211, 26), Qt::AlignCenter, caption);
    return img;
}

}  // namespace

void writeEventPictures(const QString& root) {
    // The story pictures come first, with the album appended after them, so album pictures
    // continue the numbering.
    std::vector<EventPicture> pictures = eventPictures();
    for (EventPicture& pic : albumPictures()) pictures.push_back(std::move(pic));
    // The count is checked before anything is written, so a mismatch with kPictureCount leaves no
    // partial set on disk.
    if (static_cast<int>(pictures.size()) != kPictureCount) throw std::runtime_error("wrong number of event pictures");
    for (int n = 1; n <= kPictureCount; ++n) {
        const QImage img = drawEventPicture(n, pictures[n - 1]);
        // Names are zero-padded to three digits: n = 7 gives "007.jpg".
        const QString name = QStringLiteral("%1.jpg").arg(n, 3, 10, QChar(u'0'));
        saveJpeg(root, "data/" + name, img);
        // Each thumbnail has the same name as its picture, under smallsize.
        saveJpeg(root, "data/smallsize/" + name, thumbnail(img));
    }
    const QImage nothing = drawNothing();
    saveJpeg(root, "data/nothing.jpg", nothing);
    saveJpeg(root, "data/smallsize/nothing.jpg", thumbnail(nothing));
    // The loading screen has no thumbnail.
    saveJpeg(root, "data/nowload.jpg", drawNowLoading());
}

void writeScreens(const QString& root) {
    // The notice is written as a plain BMP and the other two as JPEG.
    saveJpeg(root, QStringLiteral("data/題字.jpg"), drawLogo());
    saveBmp(root, QStringLiteral("data/お断り.bmp"), drawNotice());
    saveJpeg(root, QStringLiteral("data/題名.jpg"), drawTitle());
}

namespace {

// One button image: its file name, captions in both languages, and which style to draw it in.
struct ButtonPicture {
    const char* file;
    QString japanese;
    QString english;  // the English translation's own picture (the words screen readers say in English)
    // Indexes the styles array in writeButtonSet, whose order must match these numbers.
    int style;        // 0 title, 1 locked, 2 load screen
};

// Every button in both sets. An empty English caption keeps that button out of the English set.
const ButtonPicture kButtons[] = {
    {"NewGame.bmp", QStringLiteral("ニューゲーム"), QStringLiteral("New game"), 0},
    {"loadGame.bmp", QStringLiteral("ロード"), QStringLiteral("Load"), 0},
    {"cgagain.bmp", QStringLiteral("CGモード"), QStringLiteral("CG gallery"), 0},
    {"sceneagain.bmp", QStringLiteral("シーン回想"), QStringLiteral("Scene replay"), 0},
    {"music.bmp", QStringLiteral("音楽鑑賞"), QStringLiteral("Music room"), 0},
    {"anime.bmp", QStringLiteral("ムービー鑑賞"), QStringLiteral("Movie room"), 0},
    {"End.bmp", QStringLiteral("おわり"), QStringLiteral("Quit"), 0},
    {"hatena.bmp", QStringLiteral("？？？"), QString(), 1},
    {"load1.bmp", QStringLiteral("ロード１"), QStringLiteral("Load 1"), 2},
    {"load2.bmp", QStringLiteral("ロード２"), QStringLiteral("Load 2"), 2},
    {"load3.bmp", QStringLiteral("ロード３"), QStringLiteral("Load 3"), 2},
    {"load4.bmp", QStringLiteral("ロード４"), QStringLiteral("Load 4"), 2},
    {"load5.bmp", QStringLiteral("ロード５"), QStringLiteral("Load 5"), 2},
    {"load6.bmp", QStringLiteral("ロード６"), QStringLiteral("Load 6"), 2},
    {"back.bmp", QStringLiteral("もどる"), QStringLiteral("Back"), 2},
};

// Writes each button in kButtons as a BMP under folder, using the English caption when english is
// set. Buttons with no English caption are skipped in that case.
void writeButtonSet(const QString& root, const QString& folder, bool english) {
    // (The captions are the words the player gives screen readers for these buttons.)
    const ButtonStyle styles[] = {
        {QColor(0xfd, 0xf3, 0xdc), QColor(0xe9, 0xc9, 0x8f), QColor(0x7a, 0x5a, 0x2a), QColor(0x2a, 0x1f, 0x3d)},
        {QColor(0xdc, 0xdc, 0xdc), QColor(0xa4, 0xa4, 0xa8), QColor(0x60, 0x60, 0x66), QColor(0x50, 0x50, 0x58)},
        {QColor(0xe4, 0xf2, 0xff), QColor(0x9c, 0xc8, 0xee), QColor(0x2c, 0x5a, 0x8a), QColor(0x14, 0x24, 0x48)},
    };
    for (const ButtonPicture& b : kButtons) {
        // So the English folder holds one button fewer than data/.
        if (english && b.english.isEmpty()) continue;  // "？？？" reads the same in any language
        saveBmp(root, folder + QLatin1String(b.file), drawButton(english ? b.english : b.japanese, styles[b.style]));
    }
}

}  // namespace

// The Japanese set goes straight into data/, beside the other pictures.
void writeButtons(const QString& root) { writeButtonSet(root, QStringLiteral("data/"), false); }

// The English translation's pictures, beside its PO file under the game's names.
void writeEnglishButtons(const QString& root) { writeButtonSet(root, QStringLiteral("translations/en/data/"), true); }

}  // namespace demo

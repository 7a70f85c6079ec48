// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/design_art.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>

namespace tess::art {

// The families are tried in order and the first one installed is used; the two IPA names cover the
// same face under its Latin and its Japanese family name. A pixel size rather than a point size
// keeps text matching the fixed pixel layouts on any screen density.
QFont gothicFont(int pixelSize) {
    // The game was set in a proportional Japanese Gothic; IPA P Gothic is the nearest
    // free face, Noto Sans CJK the fallback.
    QFont f;
    f.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                   QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans JP")});
    f.setPixelSize(pixelSize);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Painted into an opaque 640 by 480 image, layer over layer: sky gradient from dark blue to warm
// orange, then the sun, the sea, its glints and the title.
QImage titlePicture() {
    QImage img(640, 480, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 480);
    sky.setColorAt(0.0, QColor(18, 24, 64));
    sky.setColorAt(0.6, QColor(92, 64, 128));
    sky.setColorAt(1.0, QColor(232, 150, 120));
    p.fillRect(img.rect(), sky);
    // A low sun and a calm sea.
    QRadialGradient sun(320, 330, 90);
    sun.setColorAt(0, QColor(255, 236, 190));
    sun.setColorAt(1, QColor(255, 236, 190, 0));
    p.setBrush(sun);
    p.setPen(Qt::NoPen);
    // The gradient fades to transparent at its 90-pixel radius, so the disc has no hard edge; the
    // sea band from y 340 then hides its lower part, leaving a setting sun.
    p.drawEllipse(QPointF(320, 330), 90, 90);
    p.fillRect(QRect(0, 340, 640, 140), QColor(40, 48, 96));
    p.setPen(QPen(QColor(255, 220, 170, 140), 2));
    // Nine glints under the sun, each 12 pixels lower and 8 shorter than the last: the first runs
    // from x 240 to 400 at y 352, the last from 272 to 368 at y 448.
    for (int i = 0; i < 9; ++i) p.drawLine(240 + i * 4, 352 + i * 12, 400 - i * 4, 352 + i * 12);
    QFont f = gothicFont(64);
    f.setItalic(true);
    p.setFont(f);
    // A translucent black copy drawn 3 pixels right and down, before the title itself, is its
    // shadow.
    p.setPen(QColor(0, 0, 0, 120));
    p.drawText(QRect(3, 83, 640, 100), Qt::AlignCenter, QStringLiteral("Tessaroon"));
    p.setPen(QColor(255, 244, 220));
    p.drawText(QRect(0, 80, 640, 100), Qt::AlignCenter, QStringLiteral("Tessaroon"));
    return img;
}

static QImage plate(const QString& caption, QColor top, QColor bottom, QColor ink) {
    // RGB32 has no transparency, so this dark fill is what shows in the corners the rounded shape
    // leaves.
    QImage img(211, 26, QImage::Format_RGB32);
    img.fill(QColor(20, 20, 36));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 26);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    p.setPen(QPen(QColor(255, 255, 255, 160), 1));
    // The half-pixel offset puts the 1-pixel pen on whole pixels so the border stays sharp; 210 by
    // 25 keeps it inside the 211 by 26 image.
    p.drawRoundedRect(QRectF(0.5, 0.5, 210, 25), 8, 8);
    p.setFont(gothicFont(17));
    p.setPen(ink);
    p.drawText(QRect(0, 0, 211, 26), Qt::AlignCenter, caption);
    return img;
}

QImage titleButton(const QString& caption) {
    return plate(caption, QColor(120, 96, 176), QColor(48, 36, 96), QColor(255, 248, 232));
}

QImage questionMarks() {
    return plate(QStringLiteral("？？？"), QColor(96, 96, 112), QColor(48, 48, 60), QColor(200, 200, 210));
}

QImage buttonIcon(Glyph glyph, QSize size) {
    // Round, with the window's background showing at its corners.
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1.5-pixel inset keeps the border inside the image; the gradient centre, 4 left and 5 up
    // from the middle, gives a highlight toward the top left.
    const QRectF r(1.5, 1.5, size.width() - 3, size.height() - 3);
    QRadialGradient g(r.center() - QPointF(4, 5), size.width());
    g.setColorAt(0, QColor(255, 120, 120));
    g.setColorAt(1, QColor(150, 0, 0));
    p.setBrush(g);
    p.setPen(QPen(QColor(255, 200, 200), 1));
    p.drawEllipse(r);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    // Glyphs are drawn about the centre at fixed sizes of about 16 pixels and do not grow with
    // `size`: for a 24-pixel button cx and cy are 12 and the triangle spans x 7 to 20.
    const double cx = size.width() / 2.0, cy = size.height() / 2.0;
    QPainterPath path;
    switch (glyph) {
    case Glyph::Advance:
    case Glyph::Play:
    case Glyph::Next:
        path.moveTo(cx - 5, cy - 8);
        path.lineTo(cx + 8, cy);
        path.lineTo(cx - 5, cy + 8);
        path.closeSubpath();
        // Next adds a 3-pixel bar just left of the triangle, whose flat side is at cx - 5;
        // Previous mirrors it with its bar at cx + 6.
        if (glyph == Glyph::Next) path.addRect(cx - 9, cy - 8, 3, 16);
        break;
    case Glyph::Previous:
        path.moveTo(cx + 5, cy - 8);
        path.lineTo(cx - 8, cy);
        path.lineTo(cx + 5, cy + 8);
        path.closeSubpath();
        path.addRect(cx + 6, cy - 8, 3, 16);
        break;
    case Glyph::Back:
        path.moveTo(cx - 9, cy);
        path.lineTo(cx - 1, cy - 8);
        path.lineTo(cx - 1, cy - 3);
        path.lineTo(cx + 8, cy - 3);
        path.lineTo(cx + 8, cy + 3);
        path.lineTo(cx - 1, cy + 3);
        path.lineTo(cx - 1, cy + 8);
        path.closeSubpath();
        break;
    case Glyph::Stop:
        path.addRect(cx - 6, cy - 6, 12, 12);
        break;
    case Glyph::Choice:
        path.addEllipse(QPointF(cx, cy), 6, 6);
        break;
    }
    p.drawPath(path);
    return img;
}

// The arrow's tip is at (1, 1), the hotspot given to QCursor, so clicks land where it points; the
// fill colour is all that tells the two pointers apart, the red dot being the same in both.
static QCursor pointerFrom(QColor fill) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 20);
    arrow.lineTo(6, 15);
    arrow.lineTo(10, 24);
    arrow.lineTo(13, 22);
    arrow.lineTo(9, 14);
    arrow.lineTo(16, 14);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(fill);
    p.drawPath(arrow);
    p.setBrush(QColor(255, 60, 60));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(22, 24), 5, 5);
    // Painting is ended before the pixmap is handed to QCursor, so the cursor gets the finished
    // picture.
    p.end();
    return QCursor(pm, 1, 1);
}

QCursor advancePointer() { return pointerFrom(QColor(255, 236, 200)); }
QCursor choicePointer() { return pointerFrom(QColor(220, 240, 255)); }

QImage windowIconImage() {
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 32);
    g.setColorAt(0, QColor(40, 48, 120));
    g.setColorAt(1, QColor(200, 120, 140));
    p.setBrush(g);
    p.setPen(QPen(QColor(255, 240, 220), 1));
    p.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 6, 6);
    QFont f = gothicFont(22);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(255, 244, 220));
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("T"));
    return img;
}

QIcon windowIcon() {
    // The installed icon, the one the menu entry shows; in the build tree, the same icon
    // as rendered beside the program; the drawn one only when neither is there.
    const QString id = QStringLiteral("org.tessaroon.Tessaroon");
    QIcon icon = QIcon::fromTheme(id);
    if (!icon.isNull()) return icon;
    // Installed under a prefix the theme does not search (/usr/games/../share/icons), or
    // rendered in the build tree beside the program.
    const QString program = QCoreApplication::applicationDirPath();
    for (const QString& place : {program + QStringLiteral("/../share/icons/hicolor/%1x%1/apps/"),
                                 program + QStringLiteral("/desktop/icons/%1x%1/")}) {
        for (int size : {48, 64, 128, 256}) {
            // '%1x%1' takes the size twice, so 48 gives
            // '.../hicolor/48x48/apps/org.tessaroon.Tessaroon.png'. Every size found in a place is
            // added, and the first place with any of them is used without looking at the next.
            const QString file = place.arg(size) + id + QStringLiteral(".png");
            if (QFileInfo::exists(file)) icon.addFile(file, QSize(size, size));
        }
        if (!icon.isNull()) return icon;
    }
    return QIcon(QPixmap::fromImage(windowIconImage()));
}

}  // namespace tess::art

// SPDX-License-Identifier: GPL-3.0-or-later
#include "comforts/marks.h"

#include <QPolygon>

namespace tess {

Mark::Mark(QWidget* parent, std::function<void(QPainter&, QRect)> draw) : QWidget(parent), draw_(std::move(draw)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void Mark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    draw_(p, rect());
}

void drawFocusFrame(QPainter& p, QRect area) {
    // Antialiasing is off so each 1-pixel line lands on whole pixels; the three rectangles, inset
    // by 0, 1 and 2, fill the 3-pixel ring that Navigation adds around its target (a 10×10 area
    // gives dark at 0–9, light at 1–8, dark at 2–7).
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.drawRect(area.adjusted(0, 0, -1, -1));
    p.setPen(QPen(QColor(255, 255, 255), 1));
    p.drawRect(area.adjusted(1, 1, -2, -2));
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.drawRect(area.adjusted(2, 2, -3, -3));
}

// The area is ignored: the triangles use fixed points sized for the 22×16 mark Pace places, each
// spanning x to x+7 and y 3 to 13.
void drawAutoSign(QPainter& p, QRect) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 160, 160));
    for (int x : {3, 11}) p.drawPolygon(QPolygon({QPoint(x, 3), QPoint(x + 7, 8), QPoint(x, 13)}));
}

void drawSkipSign(QPainter& p, QRect) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 160, 160));
    for (int x : {2, 9}) p.drawPolygon(QPolygon({QPoint(x, 3), QPoint(x + 7, 8), QPoint(x, 13)}));
    // The bar sits right after the second triangle, which ends at x 16.
    p.drawRect(17, 3, 2, 10);
}

}  // namespace tess

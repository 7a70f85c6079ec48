#include "app/widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFrame>

namespace tess {

// A click is a press and a release over the same control, as buttons behave.
static bool releasedInside(QWidget* w, QMouseEvent* e) {
    return e->button() == Qt::LeftButton && w->rect().contains(e->position().toPoint());
}

// ---- PictureBox ----

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // What is drawn inside the frame starts at its corner, a movie included.
    setContentsMargins(kFrame, kFrame, kFrame, kFrame);
}

void PictureBox::setPicture(const QImage& picture) {
    picture_ = picture.convertToFormat(QImage::Format_RGB32);
    image_ = picture_;
    resize(picture_.width() + 2 * kFrame, picture_.height() + 2 * kFrame);
    update();
}

void PictureBox::clearDrawing() {
    image_ = picture_;
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Sunken 3D frame: dark above and left, light below and right.
    const int w = width(), h = height();
    p.fillRect(rect(), palette().window());
    p.setPen(QColor(128, 128, 128));
    p.drawLine(0, 0, w - 2, 0);
    p.drawLine(0, 0, 0, h - 2);
    p.setPen(QColor(64, 64, 64));
    p.drawLine(1, 1, w - 3, 1);
    p.drawLine(1, 1, 1, h - 3);
    p.setPen(QColor(255, 255, 255));
    p.drawLine(0, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, 0, w - 1, h - 1);
    p.setPen(QColor(212, 208, 200));
    p.drawLine(1, h - 2, w - 2, h - 2);
    p.drawLine(w - 2, 1, w - 2, h - 2);
    p.setClipRect(kFrame, kFrame, w - 2 * kFrame, h - 2 * kFrame);
    if (!image_.isNull()) p.drawImage(kFrame, kFrame, image_);
}

void PictureBox::mousePressEvent(QMouseEvent* e) { pressed_ = e->button() == Qt::LeftButton; }

void PictureBox::mouseReleaseEvent(QMouseEvent* e) {
    if (pressed_ && releasedInside(this, e)) emit clicked();
    pressed_ = false;
}

void PictureBox::mouseMoveEvent(QMouseEvent* e) {
    emit mouseMoved(e->position().x() - kFrame, e->position().y() - kFrame);
}

// ---- ImageButton ----

ImageButton::ImageButton(QWidget* parent, QSize size) : QWidget(parent) { resize(size); }

void ImageButton::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void ImageButton::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter p(this);
    p.drawImage(0, 0, picture_);
}

void ImageButton::mousePressEvent(QMouseEvent* e) { pressed_ = e->button() == Qt::LeftButton; }

void ImageButton::mouseReleaseEvent(QMouseEvent* e) {
    const bool click = pressed_ && releasedInside(this, e);
    pressed_ = false;
    if (click) emit clicked();
}

// ---- ClickLabel ----

void ClickLabel::mousePressEvent(QMouseEvent* e) { pressed_ = e->button() == Qt::LeftButton; }

void ClickLabel::mouseReleaseEvent(QMouseEvent* e) {
    const bool click = pressed_ && releasedInside(this, e);
    pressed_ = false;
    if (click) emit clicked();
}

// ---- ShapeRect ----

ShapeRect::ShapeRect(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void ShapeRect::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawRect(0, 0, width() - 1, height() - 1);
}

}  // namespace tess

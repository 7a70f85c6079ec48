// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/widgets.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace tess {

// A click is a press and a release over the same control, as buttons behave. Between
// two of the control's pixels (a high-density screen) the pointer is over the one it
// lies in: the last device pixel beside a button is not on it.
static bool releasedInside(QWidget* w, QMouseEvent* e) {
    const QPoint at(int(std::floor(e->position().x())), int(std::floor(e->position().y())));
    return e->button() == Qt::LeftButton && w->rect().contains(at);
}

// ---- pictures under a scale ----

namespace {

// Each pixel as a `factor` x `factor` block in `out`: a row is widened once and copied
// down. `out` is drawn into again when it has the size already (a transition or a movie
// changes the picture every frame; a new image of this size each time costs more in
// page faults than the copying itself).
void enlargeWhole(const QImage& picture, int factor, QImage& out) {
    const QImage source = picture.format() == QImage::Format_ARGB32_Premultiplied || picture.format() == QImage::Format_RGB32
                              ? picture
                              : picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                                   : QImage::Format_RGB32);
    const QSize size = source.size() * factor;
    if (out.size() != size || out.format() != source.format() || !out.isDetached())
        out = QImage(size, source.format());
    if (out.isNull()) return;
    for (int y = 0; y < source.height(); ++y) {
        const auto* from = reinterpret_cast<const quint32*>(source.constScanLine(y));
        auto* first = reinterpret_cast<quint32*>(out.scanLine(y * factor));
        for (int x = 0; x < source.width(); ++x) std::fill_n(first + x * factor, factor, from[x]);
        for (int r = 1; r < factor; ++r) std::memcpy(out.scanLine(y * factor + r), first, std::size_t(out.bytesPerLine()));
    }
}

}  // namespace

// The screen's pixels times a few: what a sharp enlargement may take at most, so its
// memory stays in proportion to what can be shown (a 4K screen: 33 million pixels,
// 130 MB).
PictureScale PictureScale::forScreen(bool sharp, QSize screen) {
    return {sharp, kScreensWorth * (screen.isEmpty() ? kLargeScreenPixels : qint64(screen.width()) * qint64(screen.height()))};
}

const PictureScale& pictureScaleFor(const QWidget* widget) {
    static const PictureScale unscaled;
    // In a scaled view the game's widgets are a window of their own, inside the view's
    // window.
    const QWidget* window = widget->window();
    if (const QGraphicsProxyWidget* proxy = window->graphicsProxyWidget()) {
        const QGraphicsScene* scene = proxy->scene();
        if (scene && !scene->views().isEmpty()) window = scene->views().constFirst()->window();
    }
    if (const auto* link = window->findChild<PictureScaleLink*>(QString(), Qt::FindDirectChildrenOnly))
        return link->scale;
    return unscaled;
}

void drawPicture(QPainter& painter, QPoint at, const QImage& picture, EnlargedPicture& cache,
                 const PictureScale& pictureScale) {
    const QTransform t = painter.deviceTransform();
    const double scale = t.m11();
    const bool whole = std::abs(scale - std::round(scale)) < 1e-9;
    if (!pictureScale.sharp || picture.isNull() || t.type() > QTransform::TxScale || scale <= 1 || whole ||
        std::abs(t.m22() - scale) > 1e-9) {
        painter.drawImage(at, picture);
        return;
    }
    // Each picture pixel as a whole-factor block first, then smoothly down to the size:
    // crisp edges, and no pixel wider than its neighbour.
    const int factor = int(std::ceil(scale));
    if (double(picture.width()) * factor * double(picture.height()) * factor > double(pictureScale.pixelLimit)) {
        cache = EnlargedPicture{};  // let go of a sharp one made at a smaller size
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(at, picture);
        painter.restore();
        return;
    }
    if (cache.key != picture.cacheKey() || cache.factor != factor) {
        enlargeWhole(picture, factor, cache.image);
        cache.key = picture.cacheKey();
        cache.factor = factor;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.translate(at);
    painter.scale(1.0 / factor, 1.0 / factor);
    painter.drawImage(0, 0, cache.image);
    painter.restore();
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
    movieFrame_ = QImage();
    resize(picture_.width() + 2 * kFrame, picture_.height() + 2 * kFrame);
    update();
}

void PictureBox::clearDrawing() {
    image_ = picture_;
    movieFrame_ = QImage();
    update();
}

void PictureBox::showMovieFrame(const QImage& frame) {
    movieFrame_ = frame;
    // The decoder draws each picture into one of a few images it hands over again and
    // again, keeping their cache keys: every frame is a new enlargement.
    enlargedMovie_.key = 0;
    update(QRect(QPoint(kFrame, kFrame), frame.size()).intersected(contentsRect()));
}

void PictureBox::clearMovieFrame() {
    if (movieFrame_.isNull()) return;
    const QRect was = QRect(QPoint(kFrame, kFrame), movieFrame_.size()).intersected(contentsRect());
    movieFrame_ = QImage();
    update(was);
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Sunken 3D frame: dark above and left, light below and right. Its lines are filled
    // pixel rows and columns, so a scaled window draws each as whole device pixels.
    const int w = width(), h = height();
    p.fillRect(rect(), palette().window());
    const QColor outerDark(128, 128, 128), innerDark(64, 64, 64), outerLight(255, 255, 255), innerLight(212, 208, 200);
    p.fillRect(0, 0, w - 1, 1, outerDark);
    p.fillRect(0, 0, 1, h - 1, outerDark);
    p.fillRect(1, 1, w - 3, 1, innerDark);
    p.fillRect(1, 1, 1, h - 3, innerDark);
    p.fillRect(0, h - 1, w, 1, outerLight);
    p.fillRect(w - 1, 0, 1, h, outerLight);
    p.fillRect(1, h - 2, w - 2, 1, innerLight);
    p.fillRect(w - 2, 1, 1, h - 2, innerLight);
    p.setClipRect(kFrame, kFrame, w - 2 * kFrame, h - 2 * kFrame);
    // A movie covering the whole area hides the picture under it: that is not drawn.
    const bool covered = !movieFrame_.isNull() && !movieFrame_.hasAlphaChannel() &&
                         QRect(QPoint(kFrame, kFrame), movieFrame_.size()).contains(contentsRect());
    const PictureScale& scale = pictureScaleFor(this);
    if (!image_.isNull() && !covered) drawPicture(p, QPoint(kFrame, kFrame), image_, enlargedImage_, scale);
    if (!movieFrame_.isNull()) drawPicture(p, QPoint(kFrame, kFrame), movieFrame_, enlargedMovie_, scale);
}

void PictureBox::mousePressEvent(QMouseEvent* e) { pressed_ = e->button() == Qt::LeftButton; }

void PictureBox::mouseReleaseEvent(QMouseEvent* e) {
    if (pressed_ && releasedInside(this, e)) emit clicked();
    pressed_ = false;
}

void PictureBox::mouseMoveEvent(QMouseEvent* e) {
    // In the area's own pixels. A pointer between two of them (the window scaled, a
    // high-density screen) is over the one it lies in, so the rounded position the
    // gallery opens a cell from is the cell its frame marks.
    emit mouseMoved(std::floor(e->position().x()) - kFrame, std::floor(e->position().y()) - kFrame);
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
    drawPicture(p, QPoint(0, 0), picture_, enlarged_, pictureScaleFor(this));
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
    // Four filled one-pixel edges rather than a pen's outline: whole device pixels at
    // every scale.
    QPainter p(this);
    const QColor ink = palette().color(QPalette::WindowText);
    const int w = width(), h = height();
    p.fillRect(0, 0, w, 1, ink);
    p.fillRect(0, h - 1, w, 1, ink);
    p.fillRect(0, 0, 1, h, ink);
    p.fillRect(w - 1, 0, 1, h, ink);
}

}  // namespace tess

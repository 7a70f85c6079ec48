// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The few control kinds the main window is made of, with the looks and behaviour the
// game expects of them: a framed picture area with a persistent image, image buttons,
// clickable labels and an outline rectangle.

#include "app/japanese_label.h"
#include "platform/movie_display.h"

#include <QImage>
#include <QLabel>
#include <QWidget>

class QPainter;

namespace tess {

// How pictures are drawn when the window scales the game by a factor that is not whole:
// sharp (enlarged by the next whole factor without smoothing, then smoothly down to the
// size) or, when off, smoothly. At whole factors they go pixel for pixel. The sharp
// enlargement is kept to a few times the pixels of `screen` (the largest screen, in
// device pixels; empty: a large one): a picture that would be enlarged beyond that, in
// a window larger than any screen, is drawn smoothly instead.
struct PictureScale {
    static constexpr qint64 kScreensWorth = 4;
    static constexpr qint64 kLargeScreenPixels = qint64(3840) * 2160;

    bool sharp = true;
    qint64 pixelLimit = kScreensWorth * kLargeScreenPixels;

    static PictureScale forScreen(bool sharp, QSize screen = {});
};

// What ties a window to the PictureScale of whatever scales it (app/scaling.h): its
// widgets' pictures are drawn by that, inside the scaled view or not. A window without
// one draws by the default.
class PictureScaleLink : public QObject {
    Q_OBJECT
public:
    PictureScaleLink(QWidget& window, const PictureScale& scale) : QObject(&window), scale(scale) {}
    const PictureScale& scale;
};
// The PictureScale `widget`'s pictures are drawn by.
const PictureScale& pictureScaleFor(const QWidget* widget);

// A picture drawn at `at`, in the painter's scale as `scale` says. `cache` keeps its
// enlargement between paints.
struct EnlargedPicture {
    qint64 key = 0;
    int factor = 0;
    QImage image;
};
void drawPicture(QPainter& painter, QPoint at, const QImage& picture, EnlargedPicture& cache, const PictureScale& scale);

// A picture area: it shows a persistent image that drawing goes into; assigning a
// picture replaces that image and sizes the area to the picture plus a 2-pixel frame.
// A movie draws its pictures over it; whatever is drawn into the area afterwards (a
// picture, a fill, a copy shown by refresh()) covers the movie's last picture again.
class PictureBox : public QWidget, public MovieDisplay {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent);

    void showMovieFrame(const QImage& frame) override;
    void clearMovieFrame() override;
    QWidget* displayWidget() override { return this; }
    // The movie's picture shown over the area (null when none is).
    const QImage& movieFrame() const { return movieFrame_; }

    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    // The persistent image: copies and fills go here; refresh() shows them.
    QImage& image() { return image_; }
    const QImage& image() const { return image_; }
    void refresh() {
        movieFrame_ = QImage();
        repaint();
    }
    // Wipes what has been drawn, back to the assigned picture.
    void clearDrawing();

    static constexpr int kFrame = 2;

signals:
    void clicked();
    void mouseMoved(double x, double y);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    QImage picture_;
    QImage image_;
    QImage movieFrame_;
    EnlargedPicture enlargedImage_, enlargedMovie_;
    bool pressed_ = false;
};

// An image button: shows its picture at its own size and reports clicks.
class ImageButton : public QWidget {
    Q_OBJECT
public:
    ImageButton(QWidget* parent, QSize size);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    void refresh() { repaint(); }
    // Shown and enabled, or hidden and disabled.
    void setShown(bool on) {
        setVisible(on);
        setEnabled(on);
    }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QImage picture_;
    EnlargedPicture enlarged_;
    bool pressed_ = false;
};

// A label that reports clicks (the choice captions).
class ClickLabel : public JapaneseLabel {
    Q_OBJECT
public:
    using JapaneseLabel::JapaneseLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    bool pressed_ = false;
};

// A one-pixel outline rectangle, transparent inside and to the mouse.
class ShapeRect : public QWidget {
    Q_OBJECT
public:
    explicit ShapeRect(QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace tess

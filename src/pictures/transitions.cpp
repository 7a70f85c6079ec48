// SPDX-License-Identifier: GPL-3.0-or-later
// Animated transitions from picture n to picture n + 1. The start marks both pictures,
// records them and loads them into the off-screen buffers; the 50 ms timer then draws
// one frame per tick into the picture area's persistent image.
#include "app/main_form.h"
#include "pictures/cg_naming.h"
#include "pictures/cg_record.h"
#include "pictures/transition_frames.h"
#include "scenario/command_text.h"
#include "scenario/scenario_error.h"

namespace tess {

// A picture as a buffer holds it: 32-bit and exactly the area's size, so every copy of
// "the whole picture" reads a defined 640 x 480 rectangle. A picture of another size
// keeps its top-left corner; what it does not cover is black.
QImage asBuffer(const QImage& picture) {
    QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    if (rgb.size() == QSize(kAreaWidth, kAreaHeight)) return rgb;
    QImage buffer(kAreaWidth, kAreaHeight, QImage::Format_RGB32);
    buffer.fill(Qt::black);
    const PixelRect part{0, 0, rgb.width(), rgb.height()};
    stretchCopy(buffer, part, rgb, part);
    return buffer;
}

namespace {

// The area's persistent image is where the frames go. Before the first picture, or
// after a picture of another size was assigned, it is not 640 x 480: it becomes so here,
// keeping what it shows in its top-left part and black elsewhere, so the frames'
// coordinates mean the same thing whatever was shown before.
void prepareArea(QImage& area) {
    if (area.size() == QSize(kAreaWidth, kAreaHeight) && area.format() == QImage::Format_RGB32) return;
    if (area.isNull()) {
        area = QImage(kAreaWidth, kAreaHeight, QImage::Format_RGB32);
        area.fill(Qt::black);
    } else {
        area = asBuffer(area);
    }
}

QChar commandLetter(TransitionKind kind) {
    switch (kind) {
    case TransitionKind::Squeeze: return QLatin1Char('a');
    case TransitionKind::Shrink: return QLatin1Char('b');
    case TransitionKind::Flip: return QLatin1Char('d');
    }
    return QLatin1Char('?');
}

}  // namespace

// The three start procedures differ only in their kind.
void MainForm::StartTransition(uint8_t kind, const QString& text) {
    const QString what = QLatin1Char('.') + commandLetter(static_cast<TransitionKind>(kind)) + QLatin1Char(' ') + text;
    const auto n = wholeNumber(text);
    if (!n) throw ScenarioError::typeMismatch(what);
    if (*n < 1 || *n > kCGPictures) throw ScenarioError::outOfRange(what);
    CGSeen[*n] = true;
    if (*n + 1 > kCGPictures) throw ScenarioError::outOfRange(what);
    CGSeen[*n + 1] = true;
    WriteCGRecord();
    // A start during a running transition simply begins again with the new pictures.
    EffectKind = kind;
    EffectStep = 0;
    if (timer1Resting_) {
        timer1Resting_ = false;
        Timer1.start();
    }
    imgAhead->setEnabled(false);
    const QString incoming = CGFileName(static_cast<int>(*n + 1));
    Master[0] = asBuffer(loadPicture(incoming));
    Master[1] = asBuffer(loadPicture(cgName(*n, text)));
    // What the area shows once it is over.
    pictureNow_.area = PictureSource::Area::Buffered;
    pictureNow_.areaFile = incoming;
    pictureNow_.areaHeld = QImage();
}

void MainForm::EffectA(const QString& text) { StartTransition(uint8_t(TransitionKind::Squeeze), text); }
void MainForm::EffectB(const QString& text) { StartTransition(uint8_t(TransitionKind::Shrink), text); }
void MainForm::EffectC(const QString& text) { StartTransition(uint8_t(TransitionKind::Flip), text); }

void MainForm::Timer1_Timer() {
    // Our copies never smooth, so there is no stretch mode to set first.
    if (EffectKind < 1 || EffectKind > 3) return;
    const auto kind = static_cast<TransitionKind>(EffectKind);
    QImage& area = Picture1->image();
    prepareArea(area);
    drawFrame(area, transitionFrame(kind, EffectStep), Master[0], Master[1]);
    ++EffectStep;
    const bool last = EffectStep >= frameCount(kind);

    auto finish = [&] {
        EffectKind = 0;
        stretchCopy(area, kWholeArea, Master[0], kWholeArea);
        imgAhead->setShown(true);
    };
    if (kind == TransitionKind::Flip) {
        // The flip shows its finishing copy in the same tick.
        if (last) finish();
        Picture1->refresh();
    } else {
        // Squeeze and shrink show their last frame; the finishing copy waits for the
        // area's next repaint.
        Picture1->refresh();
        if (last) finish();
    }
}

}  // namespace tess

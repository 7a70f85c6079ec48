// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Marks drawn above the game's own widgets, letting the mouse through: the frame around
// what the keys will press, and the signs that auto-advance and skipping run.

#include <QPainter>
#include <QWidget>
#include <functional>

namespace tess {

// Hidden until shown.
class Mark : public QWidget {
public:
    Mark(QWidget* parent, std::function<void(QPainter&, QRect)> draw);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::function<void(QPainter&, QRect)> draw_;
};

// A frame around the widget the keys will press, dark, light and dark lines side by side:
// the frame stands out on any background, the light grey of the window's, a white
// picture or a black one.
void drawFocusFrame(QPainter& p, QRect area);
// The small sign that auto-advance is on: two "play" triangles.
void drawAutoSign(QPainter& p, QRect area);
// The sign that skipping runs: two "play" triangles with a bar, the fast-forward sign.
void drawSkipSign(QPainter& p, QRect area);

}  // namespace tess

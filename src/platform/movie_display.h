// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window a movie can be drawn into (the picture area). The movie's picture becomes
// part of what the window shows, at the top-left inside its frame and at the movie's own
// size, until the window is drawn into again or the movie draws its next picture.

class QImage;
class QWidget;

namespace tess {

class MovieDisplay {
public:
    // Shows `frame` over what the window holds.
    virtual void showMovieFrame(const QImage& frame) = 0;
    // Takes the movie's picture away again (the movie was closed).
    virtual void clearMovieFrame() = 0;
    // The window itself, so its holder notices when it is gone; nothing for a display
    // that stays as long as its holder (one that passes the pictures on).
    virtual QWidget* displayWidget() = 0;

protected:
    ~MovieDisplay() = default;
};

}  // namespace tess

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window at 2, 3 or 4 times its size, at any size its edges are dragged to, and on
// the full screen.
//
// The game's controls keep their own 1x geometry, so every handler, every pointer
// position and every picture buffer stays in the game's pixels. When the window is
// larger, the client area is moved, unchanged, into a graphics view that draws it
// through a scaling transform, and text is laid out at 1x but drawn at the target
// resolution. At 1x in a window the client area sits in the window exactly as it always
// has.
//
// Whole factors (Ctrl+Plus / Ctrl+Minus, --scale N) draw each picture pixel as an N x N
// block. A window dragged to another size, and the full screen, fit the game to the
// largest size that keeps its shape, in one of three ways (F9 goes round them):
// sharp (each picture pixel enlarged by the next whole factor, then smoothly down to the
// size: crisp edges without uneven pixels), smooth, or whole factors only.
//
// By default the window keeps the game's fixed frame (no resizing, no maximise box) at
// the chosen scale; free resizing is the player's choice, remembered.
//
// The keys are bound to the window (no menu items). The scale, the way of fitting and the
// full-screen state the player chose while playing are remembered among the user's
// preferences (what the command line asks is for one run).

#include "app/notice.h"
#include "app/widgets.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QVariant>
#include <functional>
#include <optional>

class QGraphicsScene;
class QWidget;

namespace tess {

class MainForm;

// The client area below the menu bar, in the game's pixels.
inline constexpr QSize kClientSize(662, 601);

// How the game is fitted to a window or screen of another size than its whole scales.
enum class ScaleMode { Sharp, Smooth, Whole };

// Where the client area stands inside a view: its top-left corner in the view's pixels
// and the factor it is drawn at.
struct GamePlacement {
    QPoint origin;
    double factor = 1;

    QRect rect() const { return QRect(origin, (QSizeF(kClientSize) * factor).toSize()); }
    // The client-area pixel under a pointer at `viewPoint`. A position between device
    // pixels (on a high-density screen) belongs to the pixel it lies in.
    QPoint clientPixel(QPointF viewPoint) const;
    bool operator==(const GamePlacement&) const = default;
};

// The client area in a view of size `view`, centred on whole pixels. Whole: the largest
// whole factor that fits, at most `largest` and at least 1 (from the top-left corner when
// even 1x does not fit). Sharp or smooth: the largest factor that fits, whole or not.
GamePlacement placeInView(QSize view, int largest, ScaleMode mode = ScaleMode::Whole);

// The largest whole scale whose window (the client area scaled, the menu bar and the
// frame as they are) fits into `available`; at least 1.
int largestWindowScale(QSize available, int menuBarHeight, QSize frame = {});

class WindowScaling : public QObject {
public:
    // The scale and full-screen state given on the command line, else the remembered
    // ones. `available` gives the screen area the window may take (tests give their
    // own); empty: the screen's.
    WindowScaling(MainForm& form, std::optional<int> scale, bool fullScreen,
                  std::function<QRect()> available = {});
    ~WindowScaling() override;

    // Shows the form, in a window or on the full screen.
    void show();

    // The scale of the window (kept while on the full screen).
    int scale() const { return scale_; }
    bool fullScreen() const { return fullScreen_; }
    // Sets the window's scale, within 1 to 4 and what fits on the screen (a larger one is
    // not taken, and false is returned). Nothing
    // happens on the full screen, where the factor is whatever fits.
    bool setScale(int scale);
    // The largest whole scale this screen holds, within 1 to 4.
    int largestScale() const;
    // One scale larger or smaller; where there is none (or on the full screen, which
    // fits by itself) a short notice says so.
    void zoomIn();
    void zoomOut();
    void toggleFullScreen();
    // How a window of another size and the full screen fit the game; F9 goes round them.
    ScaleMode mode() const { return mode_; }
    void setMode(ScaleMode mode);
    void nextMode();
    // The window has been given a size of its own (its edges dragged, maximised).
    bool fitted() const { return fitted_; }
    // Whether the player may give the window a size of its own (drag its edges, maximise
    // it); off, the window keeps the game's fixed frame at the chosen scale. A remembered
    // choice, off by default.
    bool resizable() const { return resizable_; }
    void setResizable(bool on);
    // What the player is to be told on the terminal about the command line's scale (the
    // screen cannot hold it); empty when nothing.
    const QString& startNote() const { return startNote_; }

    // While scaled or on the full screen: the view the client area is drawn through and
    // where it stands there. Nothing at 1x in a window.
    QGraphicsView* view() const;
    GamePlacement placement() const { return placement_; }

private:
    void present();
    void embed();
    void unembed();
    void place();
    void fitWindow();
    void leftFullScreen();
    QRect availableArea() const;
    // The largest the window may be (the screens together), and the largest screen's
    // device pixels (what a sharp picture is enlarged for at most).
    QSize largestWindow() const;
    QSize largestScreen() const;

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool fitting() const { return fullScreen_ || fitted_; }
    QSize wholeWindowSize() const;

    MainForm& form_;
    std::function<QRect()> available_;
    int scale_ = 1;
    bool fullScreen_ = false;
    bool fitted_ = false;
    bool resizable_ = false;
    ScaleMode mode_ = ScaleMode::Sharp;
    bool resizing_ = false;  // the window is being resized by us, not by the player
    // Runs while the window system takes the window off the full screen and has not yet
    // answered (see toggleFullScreen).
    QTimer leaving_;
    QString startNote_;
    Notice notice_;
    // How the game's pictures are drawn at this scale, and what ties the form's widgets
    // to it.
    PictureScale pictures_;
    QPointer<PictureScaleLink> picturesLink_;
    GamePlacement placement_;
    // Made at the first need and kept; the form owns it while it is the central widget.
    QPointer<QGraphicsView> view_;
    QGraphicsScene* scene_ = nullptr;
    QPointer<QGraphicsProxyWidget> proxy_;
};

}  // namespace tess

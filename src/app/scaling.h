#pragma once
// The window at 2, 3 or 4 times its size, and on the full screen.
//
// The game's controls keep their own 1x geometry, so every handler, every pointer
// position and every picture buffer stays in the game's pixels. When the window is
// larger, the client area is moved, unchanged, into a graphics view that draws it
// through a whole-factor transform: pictures go through it pixel by pixel (nearest,
// never smoothed) and text is laid out at 1x but drawn at the target resolution. At 1x
// in a window the client area sits in the window exactly as it always has.
//
// The player changes it with Ctrl+Plus / Ctrl+Minus and F11 or Alt+Enter (keys bound to
// the window, no menu items); the last scale and full-screen state chosen so are
// remembered among the user's preferences (what the command line asks is for one run).

#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QVariant>
#include <functional>
#include <optional>

class QGraphicsScene;
class QWidget;

namespace tess {

class MainForm;

// The client area below the menu bar, in the game's pixels.
inline constexpr QSize kClientSize(662, 601);

// Where the client area stands inside a view: its top-left corner in the view's pixels
// and the whole factor it is drawn at.
struct GamePlacement {
    QPoint origin;
    int factor = 1;

    QRect rect() const { return QRect(origin, kClientSize * factor); }
    // The client-area pixel under a pointer at `viewPoint`. A position between device
    // pixels (on a high-density screen) belongs to the pixel it lies in.
    QPoint clientPixel(QPointF viewPoint) const;
    bool operator==(const GamePlacement&) const = default;
};

// The client area in a view of size `view`: the largest whole factor that fits, at
// most `largest` and at least 1, centred on whole pixels (from the top-left corner
// when even 1x does not fit).
GamePlacement placeInView(QSize view, int largest);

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
    // Sets the window's scale, within 1 to 4 and what fits on the screen. Nothing
    // happens on the full screen, where the factor is whatever fits.
    void setScale(int scale);
    void zoomIn() { setScale(scale_ + 1); }
    void zoomOut() { setScale(scale_ - 1); }
    void toggleFullScreen();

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
    QRect availableArea() const;
    // Remembers one choice the player made while playing.
    static void remember(const char* key, const QVariant& value);

    MainForm& form_;
    std::function<QRect()> available_;
    int scale_ = 1;
    bool fullScreen_ = false;
    GamePlacement placement_;
    // Made at the first need and kept; the form owns it while it is the central widget.
    QPointer<QGraphicsView> view_;
    QGraphicsScene* scene_ = nullptr;
    QPointer<QGraphicsProxyWidget> proxy_;
};

}  // namespace tess

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/scaling.h"

#include "app/main_form.h"
#include "app/reader_preferences.h"
#include "app/widgets.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QShortcut>
#include <algorithm>
#include <climits>
#include <cmath>

namespace tess {

QPoint GamePlacement::clientPixel(QPointF viewPoint) const {
    // A hair over the division, so a device pixel that starts exactly where a client
    // pixel starts is not put in the one before by rounding.
    constexpr double kHair = 1e-9;
    return {int(std::floor((viewPoint.x() - origin.x()) / factor + kHair)),
            int(std::floor((viewPoint.y() - origin.y()) / factor + kHair))};
}

GamePlacement placeInView(QSize view, int largest, ScaleMode mode) {
    GamePlacement p;
    if (mode == ScaleMode::Whole) {
        p.factor = std::clamp(std::min(view.width() / kClientSize.width(), view.height() / kClientSize.height()), 1,
                              std::max(largest, 1));
    } else {
        p.factor = std::min(double(view.width()) / kClientSize.width(), double(view.height()) / kClientSize.height());
        if (!(p.factor > 0)) p.factor = 1;
    }
    const QSize room = view - p.rect().size();
    p.origin = QPoint(std::max(room.width() / 2, 0), std::max(room.height() / 2, 0));
    return p;
}

int largestWindowScale(QSize available, int menuBarHeight, QSize frame) {
    const int across = (available.width() - frame.width()) / kClientSize.width();
    const int down = (available.height() - frame.height() - menuBarHeight) / kClientSize.height();
    return std::max(1, std::min(across, down));
}

namespace {

using Prefs = ReaderPreferences;
constexpr int kSmallestScale = Prefs::scale.least;
constexpr int kLargestScale = Prefs::scale.most;

// The window's frame: the game's fixed dialog frame, or one that may be resized and
// maximised.
Qt::WindowFlags resizableFlags(Qt::WindowFlags flags, bool resizable) {
    flags.setFlag(Qt::WindowMaximizeButtonHint, resizable);
    flags.setFlag(Qt::MSWindowsFixedSizeDialogHint, !resizable);
    return flags;
}

// The fit is remembered by its name, in ScaleMode's order.
static_assert(int(ScaleMode::Sharp) == 0 && int(ScaleMode::Smooth) == 1 && int(ScaleMode::Whole) == 2 &&
              Prefs::fit.names.size() == 3);

QString modeCaption(ScaleMode mode) {
    switch (mode) {
    case ScaleMode::Smooth: return QCoreApplication::translate("tess::WindowScaling", "画面に合わせる: なめらか");
    case ScaleMode::Whole: return QCoreApplication::translate("tess::WindowScaling", "画面に合わせる: 整数倍のみ");
    case ScaleMode::Sharp: break;
    }
    return QCoreApplication::translate("tess::WindowScaling", "画面に合わせる: くっきり");
}

// The client pixel the pointer event being handled is over (the view finds it; the
// client area's proxy hands it on).
using PointerPixel = std::optional<QPoint>;

// The client area in the view. The view turns a pointer's position into whole device
// pixels and then scales it into the client area, where a factor that is not whole puts
// it beside the client pixel it was over: the proxy hands the game's controls the client
// pixel the view found from the exact position instead.
class GameProxy : public QGraphicsProxyWidget {
public:
    explicit GameProxy(const PointerPixel& pixel) : pixel_(pixel) {}

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override { QGraphicsProxyWidget::mousePressEvent(snap(e)); }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override { QGraphicsProxyWidget::mouseReleaseEvent(snap(e)); }
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override { QGraphicsProxyWidget::mouseMoveEvent(snap(e)); }
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* e) override {
        QGraphicsProxyWidget::mouseDoubleClickEvent(snap(e));
    }
    void hoverEnterEvent(QGraphicsSceneHoverEvent* e) override { QGraphicsProxyWidget::hoverEnterEvent(snap(e)); }
    void hoverMoveEvent(QGraphicsSceneHoverEvent* e) override { QGraphicsProxyWidget::hoverMoveEvent(snap(e)); }

private:
    // Just inside the client pixel's corner: the control under it is picked by rounding,
    // and it takes the whole pixel by flooring.
    template <typename Event>
    Event* snap(Event* e) {
        if (pixel_) e->setPos(QPointF(*pixel_) + QPointF(1e-3, 1e-3));
        return e;
    }
    const PointerPixel& pixel_;
};

// The view the client area is drawn through.
//
// The pointer reaches the game's controls at the whole client pixel it is over: Qt
// would hand them the fractional position (a third of a pixel at 3x) and round it when
// it picks the control, so a pointer on the last device pixel before a button would
// press it. And the keys and the wheel that the game's controls leave alone go on to
// the window, as they do at 1x, instead of scrolling a view that has nothing to scroll.
class GameView : public QGraphicsView {
public:
    GameView(std::function<void()> resized, const GamePlacement& placement)
        : resized_(std::move(resized)), placement_(placement) {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setBackgroundBrush(Qt::black);
        // Pictures scale by whole factors, pixel for pixel.
        setRenderHint(QPainter::SmoothPixmapTransform, false);
        setOptimizationFlag(QGraphicsView::DontAdjustForAntialiasing, true);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QGraphicsView::resizeEvent(event);
        resized_();
    }
    void mousePressEvent(QMouseEvent* event) override {
        onWholePixel(event, [this](QMouseEvent* e) { QGraphicsView::mousePressEvent(e); });
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        onWholePixel(event, [this](QMouseEvent* e) { QGraphicsView::mouseReleaseEvent(e); });
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        onWholePixel(event, [this](QMouseEvent* e) { QGraphicsView::mouseDoubleClickEvent(e); });
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        onWholePixel(event, [this](QMouseEvent* e) { QGraphicsView::mouseMoveEvent(e); });
    }
    void keyPressEvent(QKeyEvent* event) override { toSceneOrOn(event); }
    void keyReleaseEvent(QKeyEvent* event) override { toSceneOrOn(event); }
    void wheelEvent(QWheelEvent* event) override { toSceneOrOn(event); }

private:
public:
    const PointerPixel& pointerPixel() const { return pixel_; }

private:
    template <typename Handle>
    void onWholePixel(QMouseEvent* event, Handle handle) {
        pixel_ = placement_.clientPixel(event->position());
        // Just inside the client pixel's corner in the view too, for what the view itself
        // decides (which item is under the pointer).
        const QPointF at = QPointF(placement_.origin) + (QPointF(*pixel_) + QPointF(1e-3, 1e-3)) * placement_.factor;
        const QPointF shift = at - event->position();
        QMouseEvent snapped(event->type(), at, event->scenePosition() + shift, event->globalPosition() + shift,
                            event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
        snapped.setTimestamp(event->timestamp());
        handle(&snapped);
        event->setAccepted(snapped.isAccepted());
        pixel_.reset();
    }
    void toSceneOrOn(QEvent* event) {
        event->ignore();
        if (scene() && (event->type() == QEvent::Wheel || scene()->focusItem())) {
            event->accept();
            QCoreApplication::sendEvent(scene(), event);
        }
    }
    std::function<void()> resized_;
    const GamePlacement& placement_;
    PointerPixel pixel_;
};

}  // namespace

WindowScaling::WindowScaling(MainForm& form, std::optional<int> scale, bool fullScreen,
                             std::function<QRect()> available)
    : form_(form), available_(std::move(available)), notice_(form), picturesLink_(new PictureScaleLink(form, pictures_)) {
    leaving_.setSingleShot(true);
    leaving_.setInterval(500);
    connect(&leaving_, &QTimer::timeout, this, &WindowScaling::leftFullScreen);
    // What the command line gives is for this run only: only what the player changes
    // while playing is remembered.
    const Prefs preferences;
    scale_ = Prefs::scale.clamped(scale.value_or(preferences.number(Prefs::scale)));
    fullScreen_ = fullScreen || preferences.flag(Prefs::fullScreen);
    mode_ = ScaleMode(preferences.choice(Prefs::fit));
    resizable_ = preferences.flag(Prefs::resizable);
    if (resizable_) form_.setWindowFlags(resizableFlags(form_.windowFlags(), true));

    auto bind = [this](QList<QKeySequence> keys, void (WindowScaling::*action)()) {
        auto* shortcut = new QShortcut(&form_);
        shortcut->setKeys(keys);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, action] {
            if (!form_.Ended) (this->*action)();
        });
    };
    bind({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}, &WindowScaling::zoomIn);
    bind({QKeySequence(Qt::CTRL | Qt::Key_Minus)}, &WindowScaling::zoomOut);
    bind({QKeySequence(Qt::Key_F11), QKeySequence(Qt::ALT | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_Enter)},
         &WindowScaling::toggleFullScreen);
    bind({QKeySequence(Qt::Key_F9)}, &WindowScaling::nextMode);

    // A remembered scale may not fit this screen: the window stays what fits (and the
    // remembered scale stays what it was, for a larger screen). One asked for on the
    // command line is answered there.
    const QSize screen = availableArea().size();
    const int fits = largestWindowScale(screen, form_.menuBar()->sizeHint().height());
    if (scale && *scale > fits)
        startNote_ = QStringLiteral("tessaroon: --scale %1 does not fit this screen (%2 x %3); using --scale %4\n")
                         .arg(*scale)
                         .arg(screen.width())
                         .arg(screen.height())
                         .arg(fits);
    scale_ = std::min(scale_, fits);
    present();
    // The player's own drags of the window's edges fit the game to the new size.
    form_.installEventFilter(this);
    // A screen plugged in or taken away changes how large the window may be.
    auto screensChanged = [this] {
        if (!resizable_ && !fullScreen_) return;  // the fixed frame stays as it is
        resizing_ = true;
        form_.setMaximumSize(largestWindow());
        resizing_ = false;
    };
    connect(qGuiApp, &QGuiApplication::screenAdded, this, screensChanged);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, screensChanged);
}

WindowScaling::~WindowScaling() {
    form_.removeEventFilter(this);
    delete picturesLink_.data();
    if (view_ && !view_->parent()) delete view_.data();
}

bool WindowScaling::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &form_ && event->type() == QEvent::Resize && leaving_.isActive() && !resizing_) {
        leftFullScreen();
        return false;
    }
    if (watched == &form_ && event->type() == QEvent::Resize && !resizing_ && !fullScreen_ && resizable_ &&
        !(form_.windowState() & Qt::WindowFullScreen)) {
        // A size of the player's own: the game fits it; back at the whole scale's size,
        // the window is that scale again.
        const bool fitted = form_.size() != wholeWindowSize();
        if (fitted != fitted_) {
            fitted_ = fitted;
            present();
        } else if (fitted_) {
            place();
        }
    }
    return false;
}

QSize WindowScaling::wholeWindowSize() const {
    return QSize(kClientSize.width() * scale_, kClientSize.height() * scale_ + form_.menuBar()->sizeHint().height());
}

void WindowScaling::setResizable(bool on) {
    if (on == resizable_) return;
    resizable_ = on;
    Prefs::remember(Prefs::resizable, on);
    // A new frame means a new window for the window system: shown again as it was.
    const bool shown = form_.isVisible();
    resizing_ = true;
    form_.setWindowFlags(resizableFlags(form_.windowFlags(), on));
    resizing_ = false;
    // Without free resizing a window of its own size goes back to the chosen scale.
    if (!on) fitted_ = false;
    present();
    if (shown) show();
}

void WindowScaling::setMode(ScaleMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    Prefs::remember(Prefs::fit, int(mode_));
    place();
}

void WindowScaling::nextMode() {
    setMode(mode_ == ScaleMode::Sharp ? ScaleMode::Smooth : mode_ == ScaleMode::Smooth ? ScaleMode::Whole : ScaleMode::Sharp);
    notice_.show(modeCaption(mode_), 2000);
}

void WindowScaling::show() {
    if (fullScreen_) form_.showFullScreen();
    else form_.show();
}

QGraphicsView* WindowScaling::view() const {
    return proxy_ ? view_.data() : nullptr;
}

int WindowScaling::largestScale() const {
    const int fits = largestWindowScale(availableArea().size(), form_.menuBar()->sizeHint().height(),
                                        form_.frameGeometry().size() - form_.geometry().size());
    return std::clamp(fits, kSmallestScale, kLargestScale);
}

void WindowScaling::zoomIn() {
    if (fullScreen_) {
        notice_.show(QCoreApplication::translate("tess::WindowScaling", "フルスクリーンでは画面に合わせて表示しています"),
                     2000);
        return;
    }
    const int largest = largestScale();
    if (scale_ >= largest && !fitted_) {
        notice_.show((largest == kLargestScale ? QCoreApplication::translate("tess::WindowScaling", "%1倍より大きくはできません")
                                               : QCoreApplication::translate("tess::WindowScaling", "この画面では%1倍までです"))
                         .arg(largest),
                     2000);
        return;
    }
    setScale(std::min(scale_ + 1, largest));
}

void WindowScaling::zoomOut() {
    if (fullScreen_) {
        notice_.show(QCoreApplication::translate("tess::WindowScaling", "フルスクリーンでは画面に合わせて表示しています"),
                     2000);
        return;
    }
    if (scale_ <= kSmallestScale && !fitted_) {
        notice_.show(QCoreApplication::translate("tess::WindowScaling", "1倍より小さくはできません"), 2000);
        return;
    }
    setScale(scale_ - 1);
}

bool WindowScaling::setScale(int scale) {
    if (fullScreen_) return false;
    const int fits = largestWindowScale(availableArea().size(), form_.menuBar()->sizeHint().height(),
                                        form_.frameGeometry().size() - form_.geometry().size());
    scale = std::clamp(scale, kSmallestScale, kLargestScale);
    if (scale > fits && scale > scale_) return false;  // never larger than the screen holds
    if (scale == scale_ && !fitted_) return true;
    // A window of its own size goes back to a whole scale.
    fitted_ = false;
    scale_ = scale;
    Prefs::remember(Prefs::scale, scale_);
    present();
    return true;
}

void WindowScaling::toggleFullScreen() {
    fullScreen_ = !fullScreen_;
    Prefs::remember(Prefs::fullScreen, fullScreen_);
    if (fullScreen_) {
        present();
        form_.showFullScreen();
    } else {
        // The window system may take the window off the full screen in its own time: a
        // Wayland compositor answers a moment later, and a game put back into the window
        // before that answer is never painted again. While the window still has the
        // screen's size the answer is to come, and the game goes back at the window's
        // first resize (or after a moment without one); else at once.
        leaving_.start();
        resizing_ = true;  // the window system's restoring of the old size is not the player's
        form_.showNormal();
        resizing_ = false;
        const QScreen* screen = form_.screen();
        if (!screen || form_.size() != screen->geometry().size()) leftFullScreen();
    }
}

void WindowScaling::leftFullScreen() {
    leaving_.stop();
    present();
}

QRect WindowScaling::availableArea() const {
    if (available_) return available_();
    QScreen* screen = form_.screen() ? form_.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, INT_MAX / 2, INT_MAX / 2);
}

QSize WindowScaling::largestWindow() const {
    if (available_) return available_().size().expandedTo(kClientSize);
    QRect all;
    for (const QScreen* screen : QGuiApplication::screens()) all |= screen->geometry();
    return all.isEmpty() ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) : all.size().expandedTo(kClientSize);
}

QSize WindowScaling::largestScreen() const {
    if (available_) return available_().size();
    QSize largest;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QSize pixels = screen->geometry().size() * screen->devicePixelRatio();
        if (qint64(pixels.width()) * pixels.height() > qint64(largest.width()) * largest.height()) largest = pixels;
    }
    return largest;
}

void WindowScaling::present() {
    if (fitting() || scale_ > 1) embed();
    else unembed();
    fitWindow();
    place();
}

// The client area goes into the view, as it is: its controls, their state and their
// geometry do not change.
void WindowScaling::embed() {
    if (proxy_) return;
    if (!view_) {
        view_ = new GameView([this] { place(); }, placement_);
        scene_ = new QGraphicsScene(view_);
        view_->setScene(scene_);
    }
    QWidget* client = form_.takeCentralWidget();
    auto* proxy = new GameProxy(static_cast<GameView*>(view_.data())->pointerPixel());
    proxy->setWidget(client);
    scene_->addItem(proxy);
    proxy_ = proxy;
    client->show();
    form_.setCentralWidget(view_);
    view_->show();
}

void WindowScaling::unembed() {
    if (!proxy_) return;
    QWidget* client = proxy_->widget();
    form_.takeCentralWidget();  // the view, kept for the next time
    client->hide();
    proxy_->setWidget(nullptr);
    delete proxy_.data();
    form_.setCentralWidget(client);
    client->show();
}

void WindowScaling::fitWindow() {
    const int menu = form_.menuBar()->sizeHint().height();
    const QRect before = form_.frameGeometry();
    const QSize frame = before.size() - form_.geometry().size();
    const QSize size = wholeWindowSize();
    resizing_ = true;
    if (resizable_ || fullScreen_) {
        // Any size the player drags it to, down to a quarter of the game's and up to what
        // the screens together can show: a window larger than that shows nothing more,
        // yet its backing store and its pictures would take gigabytes.
        form_.setMinimumSize(kClientSize.width() / 4, kClientSize.height() / 4 + menu);
        form_.setMaximumSize(largestWindow());
    }
    if (!fitting()) {
        // The game's fixed frame, at the chosen scale.
        if (!resizable_) form_.setFixedSize(size);
        form_.resize(size);
    }
    resizing_ = false;
    if (fitting() || before.size() == size + frame) return;
    // The window, frame and all, grows or shrinks about its centre and stays on the screen.
    const QRect area = availableArea();
    QRect placed(QPoint(), size + frame);
    placed.moveCenter(before.center());
    placed.moveLeft(std::clamp(placed.left(), area.left(), std::max(area.left(), area.right() + 1 - placed.width())));
    placed.moveTop(std::clamp(placed.top(), area.top(), std::max(area.top(), area.bottom() + 1 - placed.height())));
    form_.move(placed.topLeft());
}

void WindowScaling::place() {
    if (!proxy_ || !view_) {
        placement_ = GamePlacement{};
        return;
    }
    const QSize viewSize = view_->viewport()->size();
    placement_ = placeInView(viewSize, fitting() ? INT_MAX : scale_, fitting() ? mode_ : ScaleMode::Whole);
    scene_->setSceneRect(QRectF(QPointF(0, 0), QSizeF(viewSize)));
    proxy_->setScale(placement_.factor);
    proxy_->setPos(placement_.origin);
    // Whole factors go pixel for pixel; other factors smoothly, sharp mode after its own
    // whole-factor enlargement (the pictures do that themselves, see widgets.h).
    const bool whole = placement_.factor == std::floor(placement_.factor);
    view_->setRenderHint(QPainter::SmoothPixmapTransform, !whole);
    pictures_ = PictureScale::forScreen(mode_ == ScaleMode::Sharp, largestScreen());
    view_->viewport()->update();
}

}  // namespace tess

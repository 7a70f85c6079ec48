#include "app/scaling.h"

#include "app/command_line.h"
#include "app/main_form.h"
#include "app/preferences.h"

#include <QGraphicsScene>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace tess {

QPoint GamePlacement::clientPixel(QPointF viewPoint) const {
    return {int(std::floor((viewPoint.x() - origin.x()) / factor)), int(std::floor((viewPoint.y() - origin.y()) / factor))};
}

GamePlacement placeInView(QSize view, int largest) {
    GamePlacement p;
    p.factor = std::clamp(std::min(view.width() / kClientSize.width(), view.height() / kClientSize.height()), 1,
                          std::max(largest, 1));
    const QSize room = view - kClientSize * p.factor;
    p.origin = QPoint(std::max(room.width() / 2, 0), std::max(room.height() / 2, 0));
    return p;
}

int largestWindowScale(QSize available, int menuBarHeight, QSize frame) {
    const int across = (available.width() - frame.width()) / kClientSize.width();
    const int down = (available.height() - frame.height() - menuBarHeight) / kClientSize.height();
    return std::max(1, std::min(across, down));
}

namespace {

constexpr auto kScaleKey = "window/scale";
constexpr auto kFullScreenKey = "window/fullScreen";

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
    template <typename Handle>
    void onWholePixel(QMouseEvent* event, Handle handle) {
        const QPointF at = QPointF(placement_.origin + placement_.clientPixel(event->position()) * placement_.factor);
        const QPointF shift = at - event->position();
        QMouseEvent snapped(event->type(), at, event->scenePosition() + shift, event->globalPosition() + shift,
                            event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
        snapped.setTimestamp(event->timestamp());
        handle(&snapped);
        event->setAccepted(snapped.isAccepted());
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
};

}  // namespace

WindowScaling::WindowScaling(MainForm& form, std::optional<int> scale, bool fullScreen,
                             std::function<QRect()> available)
    : form_(form), available_(std::move(available)) {
    // What the command line gives is for this run only: only what the player changes
    // while playing is remembered.
    const auto preferences = openPreferences();
    const int remembered = preferences->value(QLatin1String(kScaleKey), 1).toInt();
    scale_ = std::clamp(scale.value_or(remembered), kSmallestScale, kLargestScale);
    fullScreen_ = fullScreen || preferences->value(QLatin1String(kFullScreenKey), false).toBool();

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

    // A remembered scale may not fit this screen: the window stays what fits (and the
    // remembered scale stays what it was, for a larger screen). One asked for on the
    // command line is answered there.
    const QSize screen = availableArea().size();
    const int fits = largestWindowScale(screen, form_.menuBar()->sizeHint().height());
    if (scale && *scale > fits) {
        std::fprintf(stderr, "tessaroon: --scale %d does not fit this screen (%d x %d); using --scale %d\n", *scale,
                     screen.width(), screen.height(), fits);
        std::fflush(stderr);
    }
    scale_ = std::min(scale_, fits);
    present();
}

WindowScaling::~WindowScaling() {
    if (view_ && !view_->parent()) delete view_.data();
}

void WindowScaling::show() {
    if (fullScreen_) form_.showFullScreen();
    else form_.show();
}

QGraphicsView* WindowScaling::view() const {
    return proxy_ ? view_.data() : nullptr;
}

void WindowScaling::setScale(int scale) {
    if (fullScreen_) return;
    const int fits = largestWindowScale(availableArea().size(), form_.menuBar()->sizeHint().height(),
                                        form_.frameGeometry().size() - form_.geometry().size());
    scale = std::clamp(scale, kSmallestScale, kLargestScale);
    if (scale == scale_ || (scale > scale_ && scale > fits)) return;  // never larger than the screen holds
    scale_ = scale;
    remember(kScaleKey, scale_);
    present();
}

void WindowScaling::toggleFullScreen() {
    fullScreen_ = !fullScreen_;
    remember(kFullScreenKey, fullScreen_);
    if (fullScreen_) {
        present();
        form_.showFullScreen();
    } else {
        form_.showNormal();
        present();
    }
}

void WindowScaling::remember(const char* key, const QVariant& value) {
    const auto preferences = openPreferences();
    preferences->setValue(QLatin1String(key), value);
    preferences->sync();
}

QRect WindowScaling::availableArea() const {
    if (available_) return available_();
    QScreen* screen = form_.screen() ? form_.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, INT_MAX / 2, INT_MAX / 2);
}

void WindowScaling::present() {
    if (fullScreen_ || scale_ > 1) embed();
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
    proxy_ = scene_->addWidget(client);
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
    if (fullScreen_) {
        form_.setMinimumSize(0, 0);
        form_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        return;
    }
    const QSize size(kClientSize.width() * scale_, kClientSize.height() * scale_ + menu);
    if (form_.size() == size && form_.minimumSize() == size && form_.maximumSize() == size) return;
    // The window, frame and all, grows or shrinks about its centre and stays on the screen.
    const QRect before = form_.frameGeometry();
    const QSize frame = before.size() - form_.geometry().size();
    form_.setFixedSize(size);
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
    placement_ = placeInView(viewSize, fullScreen_ ? INT_MAX : scale_);
    scene_->setSceneRect(QRectF(QPointF(0, 0), QSizeF(viewSize)));
    proxy_->setScale(placement_.factor);
    proxy_->setPos(placement_.origin);
}

}  // namespace tess

// SPDX-License-Identifier: GPL-3.0-or-later
#include "comforts/comforts.h"

#include "app/main_form.h"
#include "app/preferences.h"
#include "comforts/accessibility.h"
#include "comforts/page_text.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <functional>

namespace tess {

namespace {

// A mark drawn above the game's own widgets, letting the mouse through; hidden until
// shown.
class Mark : public QWidget {
public:
    Mark(QWidget* parent, std::function<void(QPainter&, QRect)> draw) : QWidget(parent), draw_(std::move(draw)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        draw_(p, rect());
    }

private:
    std::function<void(QPainter&, QRect)> draw_;
};

// A frame around the widget the keys will press, dark, light and dark lines side by side:
// the frame stands out on any background,
// the light grey of the window's, a white picture or a black one.
void drawFocusFrame(QPainter& p, QRect area) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.drawRect(area.adjusted(0, 0, -1, -1));
    p.setPen(QPen(QColor(255, 255, 255), 1));
    p.drawRect(area.adjusted(1, 1, -2, -2));
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.drawRect(area.adjusted(2, 2, -3, -3));
}

// The small sign that auto-advance is on: two "play" triangles.
void drawAutoSign(QPainter& p, QRect) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 160, 160));
    for (int x : {3, 11}) p.drawPolygon(QPolygon({QPoint(x, 3), QPoint(x + 7, 8), QPoint(x, 13)}));
}

// The sign that skipping runs: two "play" triangles with a bar, the fast-forward sign.
void drawSkipSign(QPainter& p, QRect) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 160, 160));
    for (int x : {2, 9}) p.drawPolygon(QPolygon({QPoint(x, 3), QPoint(x + 7, 8), QPoint(x, 13)}));
    p.drawRect(17, 3, 2, 10);
}

// What stands in for the text window while it is hidden: the window's own background.
class TextCover : public QWidget {
public:
    explicit TextCover(QWidget* parent) : QWidget(parent) {
        setAutoFillBackground(true);
        hide();
    }
};

}  // namespace

AutoTiming clampedTiming(AutoTiming timing) {
    return {std::clamp(timing.pageMs, kMinPageMs, kMaxPageMs), std::clamp(timing.charMs, kMinCharMs, kMaxCharMs)};
}

AutoTiming readAutoTiming() {
    const auto settings = openPreferences();
    AutoTiming timing;
    // A value that is no number keeps the default.
    bool ok = false;
    if (const int v = settings->value(QStringLiteral("auto/pageMs")).toInt(&ok); ok) timing.pageMs = v;
    if (const int v = settings->value(QStringLiteral("auto/charMs")).toInt(&ok); ok) timing.charMs = v;
    return clampedTiming(timing);
}

bool readSkipAll() {
    const auto settings = openPreferences();
    return preferenceFlag(*settings, QStringLiteral("skip/all"), false);
}

bool readClipboardMode() {
    const auto settings = openPreferences();
    return preferenceFlag(*settings, QStringLiteral("text/clipboard"), false);
}

bool readSaveNotice() {
    const auto settings = openPreferences();
    return preferenceFlag(*settings, QStringLiteral("notice/save"), false);
}

bool readSpeakMode() {
    const auto settings = openPreferences();
    return preferenceFlag(*settings, QStringLiteral("text/speak"), false);
}



int autoDelayMs(const QString& page, AutoTiming timing) {
    const auto chars = std::count_if(page.cbegin(), page.cend(), [](QChar c) {
        return c != QLatin1Char('\r') && c != QLatin1Char('\n') && !c.isLowSurrogate();
    });
    return int(std::min<qint64>(timing.pageMs + qint64(chars) * timing.charMs, 600'000));
}

Comforts::Comforts(MainForm& form, AutoTiming timing, ReadRecord* read)
    : form_(form), timing_(timing), read_(read ? read : &ownRead_), skipAll_(readSkipAll()), notice_(form) {
    skipTimer.setTimerType(Qt::PreciseTimer);
    skipTimer.setInterval(kSkipMs);
    connect(&skipTimer, &QTimer::timeout, this, &Comforts::skipTick);
    autoTimer.setTimerType(Qt::PreciseTimer);
    autoTimer.setSingleShot(true);
    connect(&autoTimer, &QTimer::timeout, this, &Comforts::autoTick);
    wheelRest.setSingleShot(true);
    wheelRest.setInterval(kWheelRestMs);
    speechWait.setSingleShot(true);
    speechWait.setInterval(kRecheckMs);
    connect(&speechWait, &QTimer::timeout, this, &Comforts::speechTick);
    // Spoken once the first page asks for it: connecting never holds up the start.
    clipboardMode_ = readClipboardMode();
    speakMode_ = readSpeakMode();
    speech_.onReady = [this] {
        // Remembered once the service has answered: a reader without one is not met by
        // the same failure at every start.
        if (rememberSpeakOnReady_) rememberPreference(QStringLiteral("text/speak"), true);
        rememberSpeakOnReady_ = false;
    };
    speech_.onFailed = [this](const QString& reason) { speechFailed(reason); };
    saveNotice_ = readSaveNotice();

    // As a screen reader finds the window.
    installAccessibleControls();
    nameControls(form_);
    setAccessibleCells(form_.Picture1, this, {[this] {
                                            QStringList names;
                                            if (!galleryGrid()) return names;
                                            for (int i = 0; i < 16; ++i) {
                                                const int n = form_.CGPageStart + i;
                                                if (n < 1 || n > std::min<int>(form_.CGCount, 250)) break;
                                                names << (form_.CGSeen[std::size_t(n)]
                                                              ? QStringLiteral("CG %1").arg(n)
                                                              : QStringLiteral("CG %1（まだ見ていない）").arg(n));
                                            }
                                            return names;
                                        },
                                        [this](int cell) {
                                            if (!galleryGrid()) return;
                                            form_.Picture1_MouseMove(0, 0, 160 * (cell % 4) + 80, 120 * (cell / 4) + 60);
                                            emit form_.Picture1->clicked();
                                        }});

    focusMark_ = new Mark(form_.Client, drawFocusFrame);
    // The gallery's own frame is a thin black line, lost on a dark picture: the cell the
    // keys chose gets the keys' frame over it, and it goes wherever the gallery's goes.
    cellMark_ = new Mark(form_.Shape1, drawFocusFrame);
    cellMark_->setGeometry(form_.Shape1->rect());
    // in the bottom right corner of the text window
    autoMark_ = new Mark(form_.Client, drawAutoSign);
    const QRect text = form_.Label1->geometry();
    autoMark_->setGeometry(text.right() - 22, form_.Client->height() - 18, 22, 16);
    skipMark_ = new Mark(form_.Client, drawSkipSign);
    skipMark_->setGeometry(text.right() - 46, form_.Client->height() - 18, 22, 16);
    // The text window's part of the client area: all below the picture.
    textCover_ = new TextCover(form_.Client);
    const int below = form_.Picture1->geometry().bottom() + 1;
    textCover_->setGeometry(0, below, form_.Client->width(), form_.Client->height() - below);
    backlogView_ = new BacklogView(form_.Client);
    backlogView_->setGeometry(form_.Client->rect());
    backlogView_->setFont(form_.Label1->font());
    connect(backlogView_, &BacklogView::closeRequested, this, &Comforts::closeBacklog);
    connect(backlogView_, &BacklogView::returnRequested, this, &Comforts::returnTo);
    connect(backlogView_, &BacklogView::voiceRequested, this, [this](int entry) {
        if (entry >= 0 && entry < int(backlog_.entries().size()))
            form_.replayVoice(backlog_.entries()[std::size_t(entry)].voice());
    });

    connect(&form_, &MainForm::pageShown, this, &Comforts::pageShown);
    // Whichever way the menus close (Escape twice, a command, a dialog it opened), the
    // keyboard's focus comes back to the window or a menu hides.
    const auto menuMayHaveClosed = [this] {
        if (frameBeforeMenu_)
            QMetaObject::invokeMethod(this, &Comforts::restoreFrameAfterMenu, Qt::QueuedConnection);
    };
    connect(qApp, &QApplication::focusChanged, this, menuMayHaveClosed);
    for (QMenu* menu : form_.findChildren<QMenu*>()) connect(menu, &QMenu::aboutToHide, this, menuMayHaveClosed);
    connect(&form_, &MainForm::storyStarted, this, [this] {
        backlog_.clear();
        pending_.clear();
        ctrlSkipFrom_ = -1;
        closeBacklog();
        showText();
        choiceOffered_ = false;
    });
    connect(&form_, &MainForm::pageWaiting, this, &Comforts::pageWaiting);
    // A save shows nothing unless the reader asked for a word on it.
    connect(&form_, &MainForm::saved, this, [this](const QString& confirmation) {
        if (saveNotice_) notice_.show(confirmation, 2000);
    });
    connect(&form_, &MainForm::choiceOffered, this, [this] { choiceOffered_ = true; });
    // A story already waiting (comforts come after the window) starts the history.
    if (form_.storyOpen() && inStory()) pageWaiting();
    connect(&form_, &MainForm::choiceTaken, this, [this](int index) {
        choiceOffered_ = false;
        backlog_.chose(form_.lblSel[index]->text());
    });
    qApp->installEventFilter(this);
    // Everything here acts on the form: with it gone, the application's events are left
    // alone (a new window may come, as a test's next form does).
    connect(&form_, &QObject::destroyed, this, [this] { qApp->removeEventFilter(this); });
}

Comforts::~Comforts() {
    if (pointerHidden_) QGuiApplication::restoreOverrideCursor();
    qApp->removeEventFilter(this);
}

void Comforts::listenToPads(PadInput& pads) {
    // The pads outlive the window and these comforts: a pad's action reaches them only
    // while they are there.
    pads.setPadHandler([self = QPointer<Comforts>(this)](PadEvent e) {
        if (self) self->gamepad(e);
    });
}

void Comforts::gamepad(PadEvent event) {
    if (!pointerHidden_) {
        QGuiApplication::setOverrideCursor(Qt::BlankCursor);
        pointerHidden_ = true;
        pointerAt_ = QCursor::pos();
    }
    if (event.action == PadAction::Skip) {
        if (event.pressed) startSkip();
        else stopSkip();
        return;
    }
    if (!event.pressed) return;
    // Start again closes the menus, the bar's highlight too (Escape closes one step at a
    // time: the open menu, then the bar).
    const auto menuInUse = [this] {
        return QApplication::activePopupWidget() || (form_.menuBar() && form_.menuBar()->hasFocus());
    };
    if (event.action == PadAction::Menu && menuInUse()) {
        for (int i = 0; i < 4 && menuInUse(); ++i) {
            QWidget* to = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : form_.menuBar();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(to, &press);
            QCoreApplication::sendEvent(to, &release);
        }
        return;
    }
    Qt::Key key = Qt::Key_unknown;
    switch (event.action) {
    case PadAction::Activate: key = Qt::Key_Return; break;
    case PadAction::Back: key = Qt::Key_Escape; break;
    case PadAction::Up: key = Qt::Key_Up; break;
    case PadAction::Down: key = Qt::Key_Down; break;
    case PadAction::Left: key = Qt::Key_Left; break;
    case PadAction::Right: key = Qt::Key_Right; break;
    case PadAction::Menu: key = Qt::Key_F10; break;
    case PadAction::Auto: key = Qt::Key_A; break;
    case PadAction::Backlog: key = Qt::Key_L; break;
    case PadAction::StepBack: key = Qt::Key_PageUp; break;
    case PadAction::HideText: key = Qt::Key_H; break;
    case PadAction::Skip: return;
    }
    // To whatever the keyboard would reach: an open menu, a message box, the backlog, the
    // window.
    QWidget* to = QApplication::activePopupWidget();
    if (!to) to = QApplication::activeModalWidget();
    if (!to) {
        QWidget* focus = QApplication::focusWidget();
        to = focus && focus->window() == form_.window() ? focus : &form_;
    }
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &press);
    QCoreApplication::sendEvent(to, &release);
}

// ---- what the keys may reach ----

bool Comforts::reachable(const QWidget* widget) const {
    return !form_.Ended && widget && widget->isVisibleTo(&form_) && widget->isEnabled();
}

// A choice is on offer from the choice command until one of its captions is taken or a
// new story begins, and while its button is shown: the captions themselves stay
// clickable, with their placeholder or empty text, on other screens too, and a new game
// from the menu leaves an old choice's buttons where they were.
bool Comforts::captionShown(int index) const {
    return choiceOffered_ && reachable(form_.imgSel[index]) && reachable(form_.lblSel[index]);
}

bool Comforts::choicesShown() const { return captionShown(0) || captionShown(1); }

std::vector<QWidget*> Comforts::focusTargets() const {
    std::vector<QWidget*> targets;
    if (choicesShown()) {
        for (int i : {0, 1})
            if (captionShown(i)) targets.push_back(form_.lblSel[i]);
        return targets;
    }
    for (QWidget* button : {(QWidget*)form_.NewGameImage, (QWidget*)form_.LoadGameImage, (QWidget*)form_.CGImage,
                            (QWidget*)form_.SceneImage, (QWidget*)form_.MusicImage, (QWidget*)form_.AnimeImage,
                            (QWidget*)form_.EndImage, (QWidget*)form_.CGBack, (QWidget*)form_.CGGo,
                            (QWidget*)form_.MusicBack, (QWidget*)form_.MusicPlay, (QWidget*)form_.MusicStop,
                            (QWidget*)form_.MusicGo, (QWidget*)form_.SystemBack})
        if (reachable(button)) targets.push_back(button);
    std::stable_sort(targets.begin(), targets.end(), [](QWidget* a, QWidget* b) {
        const QPoint pa = a->geometry().topLeft(), pb = b->geometry().topLeft();
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return targets;
}

QWidget* Comforts::focused() const {
    return !focusMark_->isHidden() && reachable(focusTarget_) ? focusTarget_.data() : nullptr;
}

void Comforts::showFocus(QWidget* target) {
    focusTarget_ = target;
    const QRect area(target->mapTo(form_.Client, QPoint(0, 0)), target->size());
    focusMark_->setGeometry(area.adjusted(-3, -3, 3, 3));
    focusMark_->show();
    focusMark_->raise();
    focusControl(target);
}

void Comforts::hideFocus() {
    focusMark_->hide();
    focusTarget_ = nullptr;
}

void Comforts::moveFocus(int step) {
    const std::vector<QWidget*> targets = focusTargets();
    if (targets.empty()) return;
    const auto at = std::find(targets.begin(), targets.end(), focused());
    int index = 0;
    if (at != targets.end()) index = int((at - targets.begin() + step + int(targets.size())) % int(targets.size()));
    else if (step < 0) index = int(targets.size()) - 1;
    showFocus(targets[std::size_t(index)]);
}

bool Comforts::activateFocus() {
    QWidget* target = focused();
    if (!reachable(target)) return false;
    if (auto* button = qobject_cast<ImageButton*>(target)) emit button->clicked();
    else if (auto* caption = qobject_cast<ClickLabel*>(target)) emit caption->clicked();
    keepFocus();
    return true;
}

bool Comforts::press(ImageButton* button) {
    if (!reachable(button)) return false;
    emit button->clicked();
    keepFocus();
    return true;
}

// After a press the frame stays on its button while the screen still shows it, so Enter
// again presses it again and Tab goes on from there; a button the press took away takes
// the frame with it.
void Comforts::keepFocus() {
    QWidget* target = focusTarget_;
    const std::vector<QWidget*> targets = focusTargets();
    if (!focusMark_->isHidden() && target && std::find(targets.begin(), targets.end(), target) != targets.end())
        showFocus(target);
    else
        hideFocus();
}

bool Comforts::advance() {
    if (!reachable(form_.imgAhead)) return false;
    showText();  // reading on (skip, auto) shows the text window again
    return press(form_.imgAhead);
}

// A key that reads on while a transition runs (its advance button is off until the
// picture has changed) is kept and acted on as the transition ends: a reader who does
// not watch the picture, or hears the page before it has finished changing, loses no
// key press.
bool Comforts::advanceByKey() {
    if (advance()) return true;
    if (form_.Ended || !form_.imgAhead->isVisibleTo(&form_) || form_.imgAhead->isEnabled() || choicesShown())
        return false;
    heldAdvance_ = true;
    return true;
}

// The menu bar, opened at its first menu that can be opened: the arrows, Enter and Escape
// then work as in any program's menus.
bool Comforts::openMenuBar() {
    QMenuBar* bar = form_.menuBar();
    if (!bar || QApplication::activeModalWidget() || QApplication::activePopupWidget()) return false;
    for (QAction* action : bar->actions()) {
        if (action->isVisible() && action->isEnabled() && action->menu()) {
            stopSkip();
            frameBeforeMenu_ = focused();
            hideFocus();
            bar->setActiveAction(action);
            return true;
        }
    }
    return false;
}

// The frame the keys' menu took away comes back where it was once the menus, and what
// they opened (a dialog, a message box), have closed, unless that screen has gone.
void Comforts::restoreFrameAfterMenu() {
    if (!frameBeforeMenu_) return;
    if (QApplication::activePopupWidget()) return;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != form_.window()) return;
    if (QMenuBar* bar = form_.menuBar(); bar && bar->activeAction()) return;
    QWidget* target = frameBeforeMenu_;
    frameBeforeMenu_ = nullptr;
    const std::vector<QWidget*> targets = focusTargets();
    if (std::find(targets.begin(), targets.end(), target) != targets.end()) showFocus(target);
}

// The words on screen outside the story: the text window's line and, in the gallery, its
// page; the picture's number while one is open.
QString Comforts::statusLine() const {
    if (inStory() || form_.Ended) return QString();
    if (form_.CGMode && form_.CGFullView) return QStringLiteral("CG %1").arg(form_.CGSelected);
    QStringList parts;
    for (const QLabel* label : {static_cast<const QLabel*>(form_.Label2), static_cast<const QLabel*>(form_.Label1)})
        if (label->isVisibleTo(&form_) && !label->text().trimmed().isEmpty()) parts << label->text().trimmed();
    return parts.join(QLatin1Char(' '));
}

// ---- the gallery's grid ----

bool Comforts::galleryGrid() const { return form_.CGMode && !form_.CGFullView && reachable(form_.SystemBack); }

// Moves the gallery's own frame a cell on, through the handler the pointer's moves reach;
// past the grid's side, to the next or previous page.
bool Comforts::moveCell(int across, int down) {
    constexpr int kColumns = 4, kRows = 4, kCellWidth = 160, kCellHeight = 120;
    hideFocus();
    int column = cellChosen_ ? std::clamp<int>(form_.HoverCol, 0, kColumns - 1) : 0;
    int row = cellChosen_ ? std::clamp<int>(form_.HoverRow, 0, kRows - 1) : 0;
    if (cellChosen_) {
        column += across;
        row = std::clamp(row + down, 0, kRows - 1);
        const int page = form_.CGPageStart;
        if (column < 0) {
            press(form_.CGBack);
            column = form_.CGPageStart != page ? kColumns - 1 : 0;
        } else if (column >= kColumns) {
            press(form_.CGGo);
            column = form_.CGPageStart != page ? 0 : kColumns - 1;
        }
    }
    chooseCell(true);
    form_.Picture1_MouseMove(0, 0, kCellWidth * column + kCellWidth / 2, kCellHeight * row + kCellHeight / 2);
    focusCell(form_.Picture1, row * kColumns + column);
    return true;
}

void Comforts::chooseCell(bool chosen) {
    cellChosen_ = chosen;
    cellMark_->setVisible(chosen);
    if (chosen) cellMark_->raise();
}

// ---- events ----

bool Comforts::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
        break;
    case QEvent::ShortcutOverride: {
        // Ctrl held for a shortcut (Ctrl+Plus and the like) is no request to skip.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Control && (key->modifiers() & Qt::ControlModifier)) ctrlShortcut();
        return false;
    }
    case QEvent::Hide:
        if (watched == focusTarget_) hideFocus();
        return false;
    case QEvent::EnabledChange:
        if (watched == form_.imgAhead && heldAdvance_ && form_.imgAhead->isEnabled()) {
            heldAdvance_ = false;
            // (After the transition's own tick has finished.)
            QMetaObject::invokeMethod(this, [this] { advance(); }, Qt::QueuedConnection);
        }
        return false;
    case QEvent::WindowDeactivate:
        if (watched == form_.window()) {  // Ctrl's release may go elsewhere
            stopSkip();
            ctrlSkipFrom_ = -1;
        }
        return false;
    default:
        return false;
    }
    // (The bar lets go of its last lit title with a key and may keep the keyboard.)
    if (frameBeforeMenu_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        QMetaObject::invokeMethod(this, &Comforts::restoreFrameAfterMenu, Qt::QueuedConnection);
    // The mouse is back, over any window of ours (the backlog, a message box): its
    // pointer shows where it acts. (Qt also sends moves of its own when the screen
    // changes under a still pointer.)
    if (pointerHidden_ && (event->type() == QEvent::MouseButtonPress ||
                           (event->type() == QEvent::MouseMove &&
                            static_cast<QMouseEvent*>(event)->globalPosition().toPoint() != pointerAt_))) {
        QGuiApplication::restoreOverrideCursor();
        pointerHidden_ = false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    // Scaled, fitted or on the full screen, the client area is drawn through a view and
    // its widgets form a window of their own: a click reaches them through the view.
    const bool clickInClient = event->type() == QEvent::MouseButtonPress &&
                               (widget == form_.Client || form_.Client->isAncestorOf(widget));
    if (widget->window() != form_.window() && !clickInClient) return false;
    if (backlogOpen()) return false;  // the backlog takes them itself
    // With a menu, a message box or a dialog open the keys and the wheel are theirs. An
    // open menu hands the keys it has no use for (Left, Right) to the menu bar, a widget
    // of this window: they are the bar's, to move along it, never the story's.
    // A command of the bar itself (バージョン情報) is lit without a menu open: the keys that
    // reach the window's focus are the bar's until it goes out.
    if (QMenuBar* bar = form_.menuBar(); bar && bar->activeAction() && !QApplication::activePopupWidget() &&
                                         widget != bar && (event->type() == QEvent::KeyPress ||
                                                           event->type() == QEvent::KeyRelease)) {
        if (forwardingToBar_) return true;  // one the bar did not want, on its way back up
        forwardingToBar_ = true;
        QCoreApplication::sendEvent(bar, event);
        forwardingToBar_ = false;
        return true;
    }
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove &&
        (QApplication::activePopupWidget() || qobject_cast<QMenuBar*>(widget) ||
         (QApplication::activeModalWidget() && QApplication::activeModalWidget() != form_.window())))
        return false;
    if (textHidden() && !QApplication::activePopupWidget()) {
        // Any click or key only brings the text window back.
        const bool press = event->type() == QEvent::MouseButtonPress;
        const bool key = event->type() == QEvent::KeyPress &&
                         !QList<int>{Qt::Key_Control, Qt::Key_Shift, Qt::Key_Alt, Qt::Key_Meta}.contains(
                             static_cast<QKeyEvent*>(event)->key());
        if (press || key) {
            showText();
            return true;
        }
        if (event->type() == QEvent::KeyRelease || event->type() == QEvent::Wheel) return true;
    }
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton &&
        form_.Client->isAncestorOf(widget) && inStory() && !form_.Ended) {
        hideText();
        return true;
    }
    switch (event->type()) {
    case QEvent::KeyPress: {
        // What a key changes in the text shown outside the story (a room's track, the
        // gallery's page, the extras' lock) is told to screen readers, as it is seen.
        const QString before = statusLine();
        const bool used = handleKey(static_cast<QKeyEvent*>(event));
        if (const QString after = statusLine(); used && after != before) announceStatus(&form_, after);
        return used;
    }
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Control) {
            stopSkip();
            ctrlSkipFrom_ = -1;
        }
        if (key->key() == Qt::Key_Alt && !key->isAutoRepeat() && altAlone_) {
            altAlone_ = false;
            return openMenuBar();
        }
        return false;
    }
    case QEvent::Wheel:
        return handleWheel(static_cast<QWheelEvent*>(event));
    default:  // the mouse
        if (event->type() == QEvent::MouseButtonPress) {
            altAlone_ = false;
            chooseCell(false);
            frameBeforeMenu_ = nullptr;
            if (!focusMark_->isHidden()) hideFocus();
        }
        return false;
    }
}

bool Comforts::handleKey(QKeyEvent* event) {
    if (form_.Ended) return false;
    if (!form_.CGMode) chooseCell(false);  // the next visit to the gallery starts afresh
    // Alt pressed and released alone opens the menu bar, as F10 does; Alt with another key
    // (Alt+Enter) is that key's.
    if (event->key() == Qt::Key_Alt) {
        if (!event->isAutoRepeat()) altAlone_ = true;
        return false;
    }
    altAlone_ = false;
    if (event->key() == Qt::Key_F10 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
        return openMenuBar();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (event->key() == Qt::Key_Control) {
        if (!event->isAutoRepeat() && !skipping()) {
            startSkip();
            if (skipping() && backlog_.current() >= 0) ctrlSkipFrom_ = backlog_.number(backlog_.current());
        }
        return false;
    }
    if (mods != Qt::NoModifier) {  // Ctrl, Alt and Meta combinations are the window's
        if (mods & Qt::ControlModifier) ctrlShortcut();
        else stopSkip();
        return false;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool rooms = reachable(form_.SystemBack);
    if (galleryGrid()) {
        switch (event->key()) {
        case Qt::Key_Left: return moveCell(-1, 0);
        case Qt::Key_Right: return moveCell(+1, 0);
        case Qt::Key_Up: return moveCell(0, -1);
        case Qt::Key_Down: return moveCell(0, +1);
        case Qt::Key_PageUp: return press(form_.CGBack);
        case Qt::Key_PageDown: return press(form_.CGGo);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (focusMark_->isHidden() && cellChosen_) {
                emit form_.Picture1->clicked();  // opens the framed cell, as a click on it
                return true;
            }
            break;
        default:
            break;
        }
    }
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_PageDown:
        return advanceByKey();
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (activateFocus()) return true;
        if (advanceByKey()) return true;
        if (!focusTargets().empty()) {
            moveFocus(+1);
            return true;
        }
        return false;
    case Qt::Key_Right:
        if (press(form_.CGGo) || press(form_.MusicGo) || advanceByKey()) return true;
        if (rooms) return false;
        moveFocus(+1);
        return true;
    case Qt::Key_Left:
        if (press(form_.CGBack) || press(form_.MusicBack)) return true;
        if (rooms) return false;
        moveFocus(-1);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Down:
        moveFocus(shift ? -1 : +1);
        return true;
    case Qt::Key_Backtab:
    case Qt::Key_Up:
        moveFocus(-1);
        return true;
    case Qt::Key_1:
    case Qt::Key_2: {
        const int index = event->key() == Qt::Key_1 ? 0 : 1;
        if (!captionShown(index)) return false;
        ClickLabel* caption = form_.lblSel[index];
        hideFocus();
        emit caption->clicked();
        return true;
    }
    case Qt::Key_Escape:
    case Qt::Key_Backspace:
        // Back: the rooms' back button, or the load-slot screen's way back to the title.
        if (press(form_.SystemBack)) return true;
        return form_.LoadMode && press(form_.EndImage);
    case Qt::Key_A:
        if (event->isAutoRepeat()) return true;
        setAuto(!autoOn_);
        return true;
    case Qt::Key_L:
        openBacklog();
        return true;
    case Qt::Key_PageUp:
        return stepBack();
    case Qt::Key_H:
        if (!inStory()) return false;
        hideText();
        return true;
    case Qt::Key_C:
        if (event->isAutoRepeat()) return true;
        setClipboardMode(!clipboardMode_);
        return true;
    case Qt::Key_V:
        if (event->isAutoRepeat()) return true;
        setSpeakMode(!speakMode_);
        return true;
    default:
        return false;
    }
}

// A page per whole notch (120 units): a touchpad sends a notch in many small steps, and
// a fast spin many notches at once. Nothing in the game's window scrolls, so every wheel
// event ends here (passed on, it would come back from the parent and count twice).
bool Comforts::handleWheel(QWheelEvent* event) {
    const int turn = event->angleDelta().y();
    // The rest of a spin that closed the backlog must not read on into unseen pages.
    if (wheelRest.isActive() || turn == 0) return true;
    if ((turn < 0) != (wheelTurn_ < 0)) wheelTurn_ = 0;
    wheelTurn_ += turn;
    const int notches = wheelTurn_ / kWheelNotch;
    wheelTurn_ -= notches * kWheelNotch;
    if (notches < 0) {  // toward the reader
        for (int i = 0; i < -notches; ++i) advance();
    } else if (notches > 0 && !backlog_.entries().empty() && inStory()) {
        openBacklog();
    }
    return true;
}

// ---- skip ----

bool Comforts::inStory() const { return form_.imgAhead->isVisibleTo(&form_) || choicesShown(); }

void Comforts::startSkip() {
    if (skipping() || !inStory()) return;
    // Nothing is read aloud while skipping.
    speech_.cancel();
    toSay_.clear();
    // Held a moment first, so Ctrl pressed on its way to a shortcut skips nothing.
    skipTimer.start(kSkipOnsetMs);
}

// Ctrl went down on its way to a shortcut, not to skip: whatever the skip passed while
// it was held is taken back, so a shortcut never costs a page, however long the reader
// held Ctrl before the other key.
void Comforts::ctrlShortcut() {
    stopSkip();
    const long long from = ctrlSkipFrom_;
    ctrlSkipFrom_ = -1;
    if (from < 0) return;
    const int entry = backlog_.index(from);
    if (entry >= 0 && entry < backlog_.current()) restore(entry);
}

void Comforts::stopSkip() {
    const bool was = skipTimer.isActive();
    skipTimer.stop();
    skipMark_->hide();
    // Where skipping stops is read aloud, as a page read to is.
    if (was && speakMode_ && backlog_.current() >= 0 && form_.storyOpen()) {
        const auto& entry = backlog_.entries()[std::size_t(backlog_.current())];
        if (entry.page) speakPage(*entry.page);
    }
}

void Comforts::skipTick() {
    skipTimer.setInterval(kSkipMs);
    // It stops where the reader has something to decide or to read anew: a choice, a
    // message box, a page not read before (unless all is skipped), the end of the story
    // and the title screen.
    if (form_.Ended || QApplication::activeModalWidget() || choicesShown() || !form_.imgAhead->isVisibleTo(&form_) ||
        backlogOpen() || !(pageWasRead_ || skipAll_)) {
        stopSkip();
        return;
    }
    if (skipMark_->isHidden()) {
        skipMark_->show();
        skipMark_->raise();
    }
    advance();  // during a transition the button is off: it runs its course first
}

// ---- auto ----

void Comforts::setAuto(bool on) {
    autoOn_ = on;
    autoMark_->setVisible(on);
    if (on) autoMark_->raise();
    voiceWait_.invalidate();
    if (on) autoTimer.start(autoDelayMs(form_.PageText, timing_));
    else autoTimer.stop();
}

void Comforts::pageShown(const QString& text) {
    pending_ << text;
    if (!autoOn_) return;
    voiceWait_.invalidate();
    autoTimer.start(autoDelayMs(text, timing_));
}

void Comforts::autoTick() {
    if (!autoOn_ || form_.Ended) return;
    if (QApplication::activeModalWidget() || backlogOpen()) {
        autoTimer.start(kRecheckMs);
        return;
    }
    // A voice is heard to its end, unless it never ends.
    if (form_.media().voicePlaying()) {
        if (!voiceWait_.isValid()) voiceWait_.start();
        if (voiceWait_.elapsed() < kMaxVoiceWaitMs) {
            autoTimer.start(kRecheckMs);
            return;
        }
    }
    voiceWait_.invalidate();
    if (advance()) return;  // the next page sets the timer again
    // A transition runs: the page goes on once it is over. At a choice or the title
    // there is nothing to do until the next page.
    if (form_.imgAhead->isVisibleTo(&form_) && !form_.imgAhead->isEnabled()) autoTimer.start(kRecheckMs);
}

// ---- reading history ----

// The story waits: the page joins the backlog (after any it read through on the way),
// and the read record says whether it was read before.
void Comforts::pageWaiting() {
    const PageState page = form_.capturePage();
    // At the end of a script without its end command a click reads nothing, and the
    // story waits where it waited: the same page, nothing new for the backlog, and
    // nothing further for skipping to pass.
    if (pending_.isEmpty() && page.pageText.isEmpty() && backlog_.current() >= 0) {
        const Backlog::Entry& now = backlog_.entries()[std::size_t(backlog_.current())];
        if (now.page && now.page->position == page.position) {
            stopSkip();
            return;
        }
    }
    if (!pending_.isEmpty() && pending_.back() == page.pageText) pending_.removeLast();
    for (const QString& text : std::as_const(pending_)) backlog_.passed(text);
    pending_.clear();
    backlog_.waiting(page);
    // Read when every line of text it shows was shown before, wherever the story waited
    // then: a sound switched off makes it wait at more places, never on other text. A
    // page that adds no text (a wait at a sound switched off) shows only what was read.
    const std::vector<std::uint64_t>& lines = form_.pageLines();
    pageWasRead_ = std::all_of(lines.begin(), lines.end(), [this](std::uint64_t line) { return read_->contains(line); });
    read_->add(lines);
    if (skipping() && !pageWasRead_ && !skipAll_) stopSkip();
    pageOnScreen(page);
}

namespace {

// The captions a choice page offers, and the page's text for tools (the captions at a
// choice).
QStringList offeredCaptions(const PageState& page) {
    QStringList captions;
    if (page.choice)
        for (int i : {0, 1})
            if (page.captionShown[i]) captions << page.captions[i];
    return captions;
}

QString textForTools(const PageState& page) {
    return page.choice ? captionsForTools(offeredCaptions(page)) : pageForTools(page.pageText);
}

}  // namespace

void Comforts::pageOnScreen(const PageState& page) {
    const QStringList captions = offeredCaptions(page);
    const QString text = textForTools(page);

    if (page.choice) announceChoice(form_.lblSel[0], captions);
    else if (!page.pageText.isEmpty()) announcePage(form_.Label1, shownBefore_);
    shownBefore_ = form_.Label1->text();

    if (clipboardMode_ && !text.isEmpty()) QGuiApplication::clipboard()->setText(text);
    speakPage(page);
}

void Comforts::speakPage(const PageState& page) {
    if (!speakMode_) return;
    if (skipping()) {
        speech_.cancel();
        toSay_.clear();
        return;
    }
    const QString text = textForTools(page);
    if (text.isEmpty() || (page.position == spokenPage_ && page.choice == spokenChoice_)) return;
    spokenPage_ = page.position;
    spokenChoice_ = page.choice;
    speech_.cancel();  // the page before is over
    toSay_ = page.choice ? QStringLiteral("選択肢。") + offeredCaptions(page).join(QStringLiteral("。")) : text;
    speechVoiceWait_.start();
    speechTick();
}

void Comforts::speechTick() {
    speechWait.stop();
    if (toSay_.isEmpty() || !speakMode_) return;
    // The page's own voice first, unless it never ends.
    if (form_.media().voicePlaying() && speechVoiceWait_.isValid() && speechVoiceWait_.elapsed() < kMaxVoiceWaitMs) {
        speechWait.start();
        return;
    }
    // Handed to the speech thread: the window never waits for the service.
    speech_.say(toSay_);
    toSay_.clear();
}

void Comforts::speechFailed(const QString& reason) {
    // Off for this run only: the remembered choice stays as the reader made it.
    speakMode_ = false;
    rememberSpeakOnReady_ = false;
    toSay_.clear();
    speechWait.stop();
    notice_.show(QStringLiteral("読み上げは使えません: ") + reason, 6000);
    emit speakModeChanged();
}

void Comforts::setSaveNotice(bool on) {
    saveNotice_ = on;
    rememberPreference(QStringLiteral("notice/save"), on);
}

void Comforts::setClipboardMode(bool on) {
    clipboardMode_ = on;
    rememberPreference(QStringLiteral("text/clipboard"), on);
    notice_.show(on ? QStringLiteral("本文をクリップボードに送ります") : QStringLiteral("本文をクリップボードに送りません"), 2000);
    if (on && form_.storyOpen() && backlog_.current() >= 0) {
        const auto& entry = backlog_.entries()[std::size_t(backlog_.current())];
        if (entry.page) pageOnScreen(*entry.page);
    }
}

bool Comforts::setSpeakMode(bool on) {
    if (on && speakMode_ && speech_.opened()) return true;
    if (!on) {
        speakMode_ = false;
        rememberSpeakOnReady_ = false;
        toSay_.clear();
        speech_.close();
        rememberPreference(QStringLiteral("text/speak"), false);
        notice_.show(QStringLiteral("読み上げ: 切"), 2000);
        return true;
    }
    // Connecting goes on in the background; a service that does not answer turns
    // reading aloud off again, and says why.
    speakMode_ = true;
    rememberSpeakOnReady_ = true;
    speech_.open();
    notice_.show(QStringLiteral("読み上げ: 入"), 2000);
    // The page on screen, at once.
    spokenPage_ = ~0ull;
    if (form_.storyOpen() && backlog_.current() >= 0) {
        const auto& entry = backlog_.entries()[std::size_t(backlog_.current())];
        if (entry.page) pageOnScreen(*entry.page);
    }
    return true;
}

bool Comforts::restore(int entry) {
    if (entry < 0 || entry >= int(backlog_.entries().size()) || form_.Ended) return false;
    const Backlog::Entry& e = backlog_.entries()[std::size_t(entry)];
    if (!e.page || QApplication::activeModalWidget()) return false;
    stopSkip();
    hideFocus();
    showText();
    if (!form_.restorePage(*e.page)) return false;
    if (autoOn_) setAuto(false);  // a look back is read at the reader's pace
    backlog_.moveTo(entry);
    choiceOffered_ = e.page->choice;
    pageWasRead_ = true;
    pending_.clear();
    pageOnScreen(*e.page);
    return true;
}

bool Comforts::stepBack() {
    if (!inStory() || !form_.storyOpen()) return false;
    return restore(backlog_.before(backlog_.current()));
}

bool Comforts::returnTo(int entry) {
    closeBacklog();
    if (!form_.storyOpen()) return false;
    return restore(backlog_.returnable(entry));
}

void Comforts::hideText() {
    if (!textCover_->isHidden()) return;
    stopSkip();
    hideFocus();
    textCover_->show();
    textCover_->raise();
}

void Comforts::showText() { textCover_->hide(); }

// ---- backlog ----

bool Comforts::backlogOpen() const { return !backlogView_->isHidden(); }

void Comforts::openBacklog() {
    if (backlog_.current() < 0 || form_.Ended) return;
    stopSkip();
    showText();
    backlogView_->setGeometry(form_.Client->rect());
    backlogView_->open(backlog_);
}

void Comforts::closeBacklog() {
    if (backlogView_->isHidden()) return;
    backlogView_->hide();
    form_.setFocus();
    wheelTurn_ = 0;
    wheelRest.start();
}

}  // namespace tess

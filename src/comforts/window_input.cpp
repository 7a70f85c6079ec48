// SPDX-License-Identifier: GPL-3.0-or-later
#include "comforts/window_input.h"

#include "app/main_form.h"
#include "comforts/actions.h"
#include "comforts/comforts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cstdlib>

namespace tess {

WindowInput::WindowInput(MainForm& form, Comforts& comforts) : form_(form), comforts_(comforts) {
    wheelRest.setSingleShot(true);
    wheelRest.setInterval(kWheelRestMs);
    qApp->installEventFilter(this);
    // Everything here acts on the form: with it gone, the application's events are left
    // alone (a new window may come, as a test's next form does).
    connect(&form_, &QObject::destroyed, this, [this] { qApp->removeEventFilter(this); });
}

WindowInput::~WindowInput() { qApp->removeEventFilter(this); }

void WindowInput::rest() {
    wheelTurn_ = 0;
    wheelRest.start();
}

bool WindowInput::eventFilter(QObject* watched, QEvent* event) {
    Navigation& navigation = comforts_.navigation();
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
        break;
    case QEvent::ShortcutOverride: {
        // Ctrl held for a shortcut (Ctrl+Plus and the like) is no request to skip.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Control && (key->modifiers() & Qt::ControlModifier)) comforts_.pace().ctrlShortcut();
        return false;
    }
    case QEvent::Hide:
        navigation.hidden(watched);
        return false;
    case QEvent::EnabledChange:
        navigation.enabled(watched);
        return false;
    case QEvent::WindowDeactivate:
        if (watched == form_.window()) comforts_.pace().ctrlLetGo();  // Ctrl's release may go elsewhere
        return false;
    default:
        return false;
    }
    // (The bar lets go of its last lit title with a key and may keep the keyboard.)
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) navigation.menuMayHaveClosed();
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    // Scaled, fitted or on the full screen, the client area is drawn through a view and
    // its widgets form a window of their own: a click reaches them through the view.
    const bool clickInClient = event->type() == QEvent::MouseButtonPress &&
                               (widget == form_.Client || form_.Client->isAncestorOf(widget));
    if (widget->window() != form_.window() && !clickInClient) return false;
    if (comforts_.history().backlogOpen()) return false;  // the backlog takes them itself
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
    if (event->type() != QEvent::MouseButtonPress &&
        (QApplication::activePopupWidget() || qobject_cast<QMenuBar*>(widget) ||
         (QApplication::activeModalWidget() && QApplication::activeModalWidget() != form_.window())))
        return false;
    if (comforts_.textWindow().hidden() && !QApplication::activePopupWidget()) {
        // Any click or key only brings the text window back.
        const bool press = event->type() == QEvent::MouseButtonPress;
        const bool key = event->type() == QEvent::KeyPress &&
                         !QList<int>{Qt::Key_Control, Qt::Key_Shift, Qt::Key_Alt, Qt::Key_Meta}.contains(
                             static_cast<QKeyEvent*>(event)->key());
        if (press || key) {
            comforts_.textWindow().show();
            return true;
        }
        if (event->type() == QEvent::KeyRelease || event->type() == QEvent::Wheel) return true;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
        return handleKey(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
        return handleKeyRelease(static_cast<QKeyEvent*>(event));
    case QEvent::Wheel:
        return handleWheel(static_cast<QWheelEvent*>(event));
    default:  // a click
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton && form_.Client->isAncestorOf(widget) &&
            navigation.inStory() && !form_.Ended) {
            comforts_.textWindow().hide();
            return true;
        }
        altAlone_ = false;
        navigation.mousePressed();
        return false;
    }
}

bool WindowInput::handleKey(QKeyEvent* event) {
    if (!comforts_.readyForKeys()) return false;
    // Alt pressed and released alone opens the menu bar, as F10 does; Alt with another key
    // (Alt+Enter) is that key's.
    if (event->key() == Qt::Key_Alt) {
        if (!event->isAutoRepeat()) altAlone_ = true;
        return false;
    }
    altAlone_ = false;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (event->key() == Qt::Key_Control) {
        if (!event->isAutoRepeat()) comforts_.act({.action = ReaderAction::Skip, .pressed = true});
        return false;
    }
    if (mods != Qt::NoModifier) {  // Ctrl, Alt and Meta combinations are the window's
        if (mods & Qt::ControlModifier) comforts_.pace().ctrlShortcut();
        else comforts_.pace().stopSkip();
        return false;
    }
    const std::optional<ReaderAction> action = actionForKey(event->key(), event->modifiers());
    if (!action) return false;
    return comforts_.perform({.action = *action, .repeat = event->isAutoRepeat()});
}

bool WindowInput::handleKeyRelease(QKeyEvent* event) {
    if (event->key() == Qt::Key_Control) comforts_.act({.action = ReaderAction::Skip, .pressed = false});
    if (event->key() == Qt::Key_Alt && !event->isAutoRepeat() && altAlone_) {
        altAlone_ = false;
        return comforts_.act({.action = *actionForKey(Qt::Key_Alt, Qt::NoModifier)});
    }
    return false;
}

// A page per whole notch (120 units): a touchpad sends a notch in many small steps, and
// a fast spin many notches at once. Nothing in the game's window scrolls, so every wheel
// event ends here (passed on, it would come back from the parent and count twice).
bool WindowInput::handleWheel(QWheelEvent* event) {
    const int turn = event->angleDelta().y();
    // The rest of a spin that closed the backlog must not read on into unseen pages.
    if (wheelRest.isActive() || turn == 0) return true;
    if ((turn < 0) != (wheelTurn_ < 0)) wheelTurn_ = 0;
    wheelTurn_ += turn;
    const int notches = wheelTurn_ / kWheelNotch;
    wheelTurn_ -= notches * kWheelNotch;
    const ReaderInput input{.action = actionForWheel(notches < 0 ? WheelTurn::Toward : WheelTurn::Away),
                            .source = InputSource::Wheel};
    for (int i = 0; i < std::abs(notches); ++i) comforts_.act(input);
    return true;
}

}  // namespace tess

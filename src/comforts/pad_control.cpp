// SPDX-License-Identifier: GPL-3.0-or-later
#include "comforts/pad_control.h"

#include "app/main_form.h"
#include "comforts/actions.h"
#include "comforts/comforts.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>

namespace tess {

namespace {

void sendKey(QWidget* to, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &press);
    QCoreApplication::sendEvent(to, &release);
}

}  // namespace

PadControl::PadControl(MainForm& form, Comforts& comforts) : form_(form), comforts_(comforts) {
    qApp->installEventFilter(this);
    connect(&form_, &QObject::destroyed, this, [this] { qApp->removeEventFilter(this); });
}

PadControl::~PadControl() {
    if (pointerHidden_) QGuiApplication::restoreOverrideCursor();
    qApp->removeEventFilter(this);
}

void PadControl::listenTo(PadInput& pads) {
    // The pads outlive the window and these comforts: a pad's action reaches them only
    // while they are there.
    pads.setPadHandler([self = QPointer<PadControl>(this)](PadEvent e) {
        if (self) self->handle(e);
    });
}

void PadControl::hidePointer() {
    if (pointerHidden_) return;
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    pointerHidden_ = true;
    pointerAt_ = QCursor::pos();
}

bool PadControl::menuInUse() const {
    return QApplication::activePopupWidget() || (form_.menuBar() && form_.menuBar()->hasFocus());
}

QWidget* PadControl::keyboardOwner() const {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != form_.window()) return modal;
    QMenuBar* bar = form_.menuBar();
    if (bar && (bar->activeAction() || bar->hasFocus())) return bar;
    return nullptr;
}

void PadControl::handle(PadEvent event) {
    hidePointer();
    const ReaderInput input{.action = actionForPad(event.action), .source = InputSource::Pad, .pressed = event.pressed};
    if (input.action == ReaderAction::Skip) {
        comforts_.act(input);
        return;
    }
    if (!event.pressed) return;
    // Start again closes the menus, the bar's highlight too (Escape closes one step at a
    // time: the open menu, then the bar).
    if (input.action == ReaderAction::MenuBar && menuInUse()) {
        for (int i = 0; i < 4 && menuInUse(); ++i)
            sendKey(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : form_.menuBar(),
                    Qt::Key_Escape);
        return;
    }
    if (QWidget* owner = keyboardOwner()) {
        sendKey(owner, keyFor(input.action));
        return;
    }
    comforts_.storyInput(input);
}

// The mouse is back, over any window of ours (the backlog, a message box): its pointer
// shows where it acts. (Qt also sends moves of its own when the screen changes under a
// still pointer.)
bool PadControl::eventFilter(QObject*, QEvent* event) {
    if (pointerHidden_ &&
        (event->type() == QEvent::MouseButtonPress ||
         (event->type() == QEvent::MouseMove && static_cast<QMouseEvent*>(event)->globalPosition().toPoint() != pointerAt_))) {
        QGuiApplication::restoreOverrideCursor();
        pointerHidden_ = false;
    }
    return false;
}

}  // namespace tess

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's keys and wheel turned into the reader's actions through their tables, and
// what else of the window's events the comforts watch: a click (the text window back,
// the keys' frame gone; a right click hides the text window), a control hidden or turned
// on again, the window left. With a menu, the lit menu bar or a dialog open the keys are
// theirs.

#include <QObject>
#include <QTimer>

class QKeyEvent;
class QWheelEvent;

namespace tess {

class Comforts;
class MainForm;

class WindowInput : public QObject {
public:
    static constexpr int kWheelNotch = 120;
    // How long the wheel is left alone after the backlog closes.
    static constexpr int kWheelRestMs = 400;

    WindowInput(MainForm& form, Comforts& comforts);
    ~WindowInput() override;

    QTimer wheelRest;  // running: the wheel is resting (tests stop it to move time on)
    // The backlog closed: the rest of a spin that closed it must not read on.
    void rest();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(QKeyEvent* event);
    bool handleKeyRelease(QKeyEvent* event);
    bool handleWheel(QWheelEvent* event);

    MainForm& form_;
    Comforts& comforts_;
    int wheelTurn_ = 0;        // the part of a notch turned so far
    bool altAlone_ = false;    // Alt is down, and no other key came with it
    bool forwardingToBar_ = false;
};

}  // namespace tess

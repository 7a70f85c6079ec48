// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A gamepad's actions turned into the reader's actions, and the pointer hidden while the
// pad is in use (until the mouse moves). A menu, the lit menu bar or a dialog of Qt's
// own open is driven as its keys would drive it; everything else is an action.

#include "platform/input/pad_input.h"

#include <QObject>
#include <QPoint>

class QWidget;

namespace tess {

class Comforts;
class MainForm;

class PadControl : public QObject {
public:
    PadControl(MainForm& form, Comforts& comforts);
    ~PadControl() override;

    // The pads' actions reach handle() from now on.
    void listenTo(PadInput& pads);

    // A pad's action, as the devices report it.
    void handle(PadEvent event);
    bool pointerHidden() const { return pointerHidden_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hidePointer();
    bool menuInUse() const;
    // An open menu, the lit menu bar or a modal dialog: not the story's, and driven by keys.
    QWidget* keyboardOwner() const;

    MainForm& form_;
    Comforts& comforts_;
    bool pointerHidden_ = false;
    QPoint pointerAt_;  // where the pointer was hidden
};

}  // namespace tess

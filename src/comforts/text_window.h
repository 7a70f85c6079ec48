// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text window hidden for a look at the whole picture: covered by the window's own
// background until any click or key brings it back.

#include <QObject>

class QWidget;

namespace tess {

class Comforts;
class MainForm;

class TextWindow : public QObject {
public:
    TextWindow(MainForm& form, Comforts& comforts);

    bool hidden() const;
    void hide();
    void show();

private:
    MainForm& form_;
    Comforts& comforts_;
    QWidget* cover_ = nullptr;
};

}  // namespace tess

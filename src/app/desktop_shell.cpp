// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop_shell.h"

#include "app/translations.h"

#include <QApplication>
#include <QMessageBox>

namespace tess {

void DesktopShell::messageBox(const QString& title, const QString& text) {
    useQtTranslations();  // its button, should it come before the window is up
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void DesktopShell::beep() {
    if (!devices_.alert()) QApplication::beep();
}

void DesktopShell::endProgram() { QCoreApplication::exit(0); }

}  // namespace tess

/*
 * Carries out the silent media's real actions through Qt; the warning box blocks until dismissed,
 * parented to the active window.
 */
#include "platform/quiet_media.h"

#include <QApplication>
#include <QMessageBox>

namespace tess {

void QuietMedia::messageBox(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void QuietMedia::beep() { QApplication::beep(); }

void QuietMedia::endProgram() { QCoreApplication::exit(0); }

}  // namespace tess

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A short notice beside the window's top edge: a small tip window of its own for a few
// seconds, so no control, caption or picture of the game changes and a screenshot does
// not show it. The screenshot's confirmation, and the word that sound is off.

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QMainWindow;

namespace tess {

class Notice : public QObject {
public:
    explicit Notice(QMainWindow& window);
    ~Notice() override;

    void show(const QString& text, int ms);
    void hide();

    // Told each notice's words as it shows, with the window it belongs to (screen readers
    // are given it as a status message). None until one is set.
    static void setAnnouncer(std::function<void(QMainWindow&, const QString&)> announcer);

    // The tip, once it has been shown, and the timer that takes it away by calling hide().
    QLabel* label() const { return label_; }
    const QTimer& timer() const { return timer_; }

private:
    QMainWindow& window_;
    QPointer<QLabel> label_;
    QTimer timer_;
};

}  // namespace tess

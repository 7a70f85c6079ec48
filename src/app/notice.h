// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A short notice beside the window's top edge: a small tip window of its own for a few
// seconds, so no control, caption or picture of the game changes and a screenshot does
// not show it. The screenshot's confirmation, the word that sound is off, the scale's
// limits, the comforts' answers.
//
// Each part of the player that has something to say holds a Notice; all the notices of
// one window go to that window's one NoticeBoard, which shows one at a time in the one
// place. A newer notice takes the place of one that has stood for a moment; one that
// comes sooner waits for that moment (kSettleMs), so that each is seen. An owner's new
// words replace its own at once, shown or waiting.

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>

class QMainWindow;

namespace tess {

class Notice;

class NoticeBoard : public QObject {
    Q_OBJECT
public:
    // How long a notice stands before another owner's may take its place.
    static constexpr int kSettleMs = 1000;

    // The window's board, made on first use (a child of the window).
    static NoticeBoard& of(QMainWindow& window);

    // The tip once one has been shown, the timer that takes it away, and the timer after
    // which a waiting notice may replace the shown one (tests call their handlers).
    QLabel* label() const { return label_; }
    const QTimer& timer() const { return timer_; }
    const QTimer& settleTimer() const { return settle_; }
    // Whose words are shown, and how many wait.
    const Notice* shownFor() const { return shownFor_; }
    std::size_t waiting() const { return waiting_.size(); }

    void post(const Notice* owner, const QString& text, int ms);
    // Takes the owner's notice away, shown or waiting.
    void withdraw(const Notice* owner);
    // Ends the shown notice (its time is up) and shows the next waiting one, if any.
    void hideShown();
    // The moment has passed: a waiting notice takes the shown one's place.
    void settled();

private:
    explicit NoticeBoard(QMainWindow& window);
    void showNow(const Notice* owner, const QString& text, int ms);
    void showNext();

    struct Waiting {
        const Notice* owner;
        QString text;
        int ms;
    };
    QMainWindow& window_;
    QPointer<QLabel> label_;
    QTimer timer_;
    QTimer settle_;
    const Notice* shownFor_ = nullptr;
    std::deque<Waiting> waiting_;  // one at most for each owner, in the order they came
};

class Notice : public QObject {
public:
    explicit Notice(QMainWindow& window);
    ~Notice() override;

    void show(const QString& text, int ms);
    // Takes this notice away (another owner's shown notice stays).
    void hide();

    // Told each notice's words as it shows, with the window it belongs to (screen readers
    // are given it as a status message). None until one is set.
    static void setAnnouncer(std::function<void(QMainWindow&, const QString&)> announcer);

    // The window's tip, once this notice has been shown there, and the timer that takes
    // it away.
    QLabel* label() const;
    const QTimer& timer() const;

private:
    QMainWindow& window_;
    QPointer<NoticeBoard> board_;
    bool posted_ = false;
};

}  // namespace tess

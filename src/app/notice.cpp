// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/notice.h"

#include <QLabel>
#include <QMainWindow>
#include <algorithm>

namespace tess {

namespace {
// A function-local static, so one announcer serves every window; it is empty until setAnnouncer is
// called.
std::function<void(QMainWindow&, const QString&)>& announcer() {
    static std::function<void(QMainWindow&, const QString&)> told;
    return told;
}
}  // namespace

void Notice::setAnnouncer(std::function<void(QMainWindow&, const QString&)> told) { announcer() = std::move(told); }

// Only direct children are searched; a new board is parented to the window, which then deletes it,
// so each window keeps one board.
NoticeBoard& NoticeBoard::of(QMainWindow& window) {
    if (auto* board = window.findChild<NoticeBoard*>(QString(), Qt::FindDirectChildrenOnly)) return *board;
    return *new NoticeBoard(window);
}

NoticeBoard::NoticeBoard(QMainWindow& window) : QObject(&window), window_(window) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &NoticeBoard::hideShown);
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &NoticeBoard::settled);
}

void NoticeBoard::post(const Notice* owner, const QString& text, int ms) {
    // The owner's earlier waiting words are dropped first, which leaves at most one waiting entry
    // per owner.
    std::erase_if(waiting_, [owner](const Waiting& w) { return w.owner == owner; });
    // Shows at once when nothing is shown, when the owner replaces its own words, or when the
    // shown notice has stood kSettleMs; otherwise the words queue. For example, if A posts and B
    // posts 300 ms later, B waits until settle_ fires at 1000 ms.
    if (!shownFor_ || shownFor_ == owner || !settle_.isActive()) showNow(owner, text, ms);
    else waiting_.push_back({owner, text, ms});
}

void NoticeBoard::withdraw(const Notice* owner) {
    std::erase_if(waiting_, [owner](const Waiting& w) { return w.owner == owner; });
    if (shownFor_ == owner) hideShown();
}

// Stopping settle_ here keeps a pending settled() from taking the next notice off the queue a
// second time.
void NoticeBoard::hideShown() {
    timer_.stop();
    settle_.stop();
    shownFor_ = nullptr;
    if (label_) label_->hide();
    showNext();
}

// With nothing waiting, the shown notice stays until timer_ ends it.
void NoticeBoard::settled() {
    settle_.stop();
    showNext();
}

void NoticeBoard::showNext() {
    if (waiting_.empty()) return;
    const Waiting next = waiting_.front();
    waiting_.pop_front();
    showNow(next.owner, next.text, next.ms);
}

void NoticeBoard::showNow(const Notice* owner, const QString& text, int ms) {
    // The tip is made on first use as a child window that takes no focus and lets the mouse pass
    // through.
    if (!label_) {
        label_ = new QLabel(&window_, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        label_->setAttribute(Qt::WA_ShowWithoutActivating);
        label_->setAttribute(Qt::WA_TransparentForMouseEvents);
        label_->setMargin(4);
        label_->setTextFormat(Qt::PlainText);
    }
    shownFor_ = owner;
    label_->setText(text);
    label_->adjustSize();
    // Moved in global coordinates, because the tip is a window of its own.
    const QWidget* shownIn = window_.centralWidget() ? window_.centralWidget() : &window_;
    label_->move(shownIn->mapToGlobal(QPoint(8, 8)));
    label_->show();
    label_->raise();
    timer_.start(ms);
    settle_.start();
    if (announcer()) announcer()(window_, text);
}

Notice::Notice(QMainWindow& window) : window_(window) {}

// Withdraws on destruction, so the board never keeps a pointer to an owner that no longer exists.
Notice::~Notice() {
    if (board_) board_->withdraw(this);
}

void Notice::show(const QString& text, int ms) {
    if (!board_) board_ = &NoticeBoard::of(window_);
    posted_ = true;
    board_->post(this, text, ms);
}

void Notice::hide() {
    if (board_) board_->withdraw(this);
}

// Returns null until this notice has posted, even when the board already holds another owner's
// tip.
QLabel* Notice::label() const { return board_ && posted_ ? board_->label() : nullptr; }

// Creates the board if needed, but without recording it in board_.
const QTimer& Notice::timer() const {
    if (board_) return board_->timer();
    return NoticeBoard::of(window_).timer();
}

}  // namespace tess

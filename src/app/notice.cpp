// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/notice.h"

#include <QLabel>
#include <QMainWindow>

namespace tess {

namespace {
std::function<void(QMainWindow&, const QString&)>& announcer() {
    static std::function<void(QMainWindow&, const QString&)> told;
    return told;
}
}  // namespace

void Notice::setAnnouncer(std::function<void(QMainWindow&, const QString&)> told) { announcer() = std::move(told); }

Notice::Notice(QMainWindow& window) : window_(window) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &Notice::hide);
}

Notice::~Notice() {
    if (label_) delete label_.data();
}

void Notice::show(const QString& text, int ms) {
    if (!label_) {
        label_ = new QLabel(&window_, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        label_->setAttribute(Qt::WA_ShowWithoutActivating);
        label_->setAttribute(Qt::WA_TransparentForMouseEvents);
        label_->setMargin(4);
        label_->setTextFormat(Qt::PlainText);
    }
    label_->setText(text);
    label_->adjustSize();
    const QWidget* shownIn = window_.centralWidget() ? window_.centralWidget() : &window_;
    label_->move(shownIn->mapToGlobal(QPoint(8, 8)));
    label_->show();
    label_->raise();
    timer_.start(ms);
    if (announcer()) announcer()(window_, text);
}

void Notice::hide() {
    timer_.stop();
    if (label_) label_->hide();
}

}  // namespace tess

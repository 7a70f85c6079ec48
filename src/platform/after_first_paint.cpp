// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/after_first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tess {

namespace {

class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget* widget, QObject* owner, std::function<void()> work)
        : QObject(owner), work_(std::move(work)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Two turns of the loop: the first lets the frame and the events posted with
            // it finish, the second finds the loop idle.
            QTimer::singleShot(0, this, [this] {
                QTimer::singleShot(0, this, [this] {
                    const auto work = std::move(work_);
                    deleteLater();
                    work();
                });
            });
        }
        return false;
    }

private:
    std::function<void()> work_;
};

}  // namespace

void afterFirstPaint(QWidget* widget, QObject* owner, std::function<void()> work) {
    new FirstPaintWatch(widget, owner, std::move(work));
}

}  // namespace tess

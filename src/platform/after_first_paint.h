// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work that the first window does not need waits until it is on screen.

#include <functional>

class QObject;
class QWidget;

namespace tess {

// Runs `work` once, when the event loop is idle again after `widget` has first been
// painted: after the rest of that first frame and whatever the events of that moment
// asked for (leaving at once included). Nothing runs once `owner` is gone.
void afterFirstPaint(QWidget* widget, QObject* owner, std::function<void()> work);

}  // namespace tess

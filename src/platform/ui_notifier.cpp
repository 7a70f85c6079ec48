// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui_notifier.h"

namespace tess {

UiNotifier::UiNotifier(std::function<void(quint64)> handler, QObject* parent) : QObject(parent) {
    // Queued, so the handler runs later on this object's thread, even when post() is called from
    // that same thread.
    connect(this, &UiNotifier::posted, this, [handler = std::move(handler)](quint64 value) { handler(value); },
            Qt::QueuedConnection);
}

}  // namespace tess

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hands a number from a worker thread (the sound device, the music renderer, a decoder)
// to the thread that owns the notifier, as one queued event.
//
// The handler is bound once, on the owner's thread, and every event carries only a
// copy of the number: nothing made on the worker is touched or freed on the other side.
// A functor posted from the worker instead would be allocated there and freed by Qt's
// event code, which ThreadSanitizer cannot see into, so every such hand-over would be
// reported as a race.

#include <QObject>
#include <functional>

namespace tess {

class UiNotifier : public QObject {
    Q_OBJECT
public:
    explicit UiNotifier(std::function<void(quint64)> handler, QObject* parent = nullptr);
    // Any thread.
    void post(quint64 value = 0) { emit posted(value); }

signals:
    void posted(quint64 value);
};

}  // namespace tess

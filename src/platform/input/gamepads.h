// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Gamepads through SDL's game-controller layer: connected and disconnected while the
// player runs, each one's buttons, sticks and triggers turned into the reader's actions
// (gamepad_mapper.h) and handed to the UI thread's handler.
//
// Lives on the UI thread. SDL is asked for news by a timer: twice a second while no pad
// is connected (enough to notice one plugged in), twenty times a second while one rests,
// sixty times while it is in use, so an idle player costs next to nothing either way. Mappings for pads SDL does not
// know come from SDL_GAMECONTROLLERCONFIG, as SDL reads it, and from a
// gamecontrollerdb.txt in the player's configuration folder.

#include "platform/gamepad_mapper.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>

namespace tess::input {

class Gamepads : public QObject {
public:
    static constexpr int kIdlePollMs = 500;   // no pad
    static constexpr int kRestingPollMs = 50;  // a pad that has not been touched for a while
    static constexpr int kActivePollMs = 16;   // a pad in use
    static constexpr int kRestAfterMs = 2000;

    // `mappings`: a gamecontrollerdb.txt to read, if it exists.
    explicit Gamepads(const QString& mappings = {});
    ~Gamepads() override;

    void setHandler(std::function<void(PadEvent)> handler) { handler_ = std::move(handler); }

    // One look at SDL's news: its timer's handler; tests call it to move time on.
    void poll();
    int connected() const { return int(pads_.size()); }
    int pollInterval() const { return timer_.interval(); }
    bool available() const { return available_; }

private:
    void deliver(const std::vector<PadEvent>& events);
    void open(int deviceIndex);
    void close(int instance);

    bool available_ = false;
    QTimer timer_;
    std::function<void(PadEvent)> handler_;
    std::map<int, void*> pads_;  // SDL's instance id -> its SDL_GameController
    GamepadMapper mapper_;       // one for all pads: they act as one
    std::int64_t lastInputMs_ = -kRestAfterMs;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace tess::input

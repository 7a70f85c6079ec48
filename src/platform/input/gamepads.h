// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Gamepads through SDL's game-controller layer: connected and disconnected while the
// player runs, each one's buttons, sticks and triggers turned into the reader's actions
// (gamepad_mapper.h) and handed to the UI thread's handler: the program's pad input.
//
// Lives on the UI thread, but the layer is set up on a thread of its own: SDL's set-up
// waits for the sound device's (which may be waiting on a sound server), and reading
// mappings costs SDL time that grows with the square of the file's size. Until that is
// done the pads are simply not there yet. Mappings for pads SDL does not know come from
// SDL_GAMECONTROLLERCONFIG, as SDL reads it, and from the files named by
// SDL_GAMECONTROLLERCONFIG_FILE and `mappings` (the player's configuration folder): a
// regular file of at most kMaxMappingBytes each (the community's database is about
// 300 KB); anything else is left unread, and SDL's built-in mappings serve.
//
// SDL is asked for news by a timer: twice a second while no pad is connected (enough to
// notice one plugged in), twenty times a second while one rests, sixty times while it
// is in use, so an idle player costs next to nothing either way.

#include "platform/input/gamepad_mapper.h"
#include "platform/input/pad_input.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace tess {
class UiNotifier;
}

namespace tess::input {

class Gamepads : public QObject, public PadInput {
public:
    static constexpr int kIdlePollMs = 500;   // no pad
    static constexpr int kRestingPollMs = 50;  // a pad that has not been touched for a while
    static constexpr int kActivePollMs = 16;   // a pad in use
    static constexpr int kRestAfterMs = 2000;
    static constexpr std::int64_t kMaxMappingBytes = 2 << 20;

    // `mappings`: a gamecontrollerdb.txt to read, if it exists. Returns at once.
    explicit Gamepads(const QString& mappings = {});
    ~Gamepads() override;

    void setPadHandler(std::function<void(PadEvent)> handler) override { handler_ = std::move(handler); }

    // One look at SDL's news: its timer's handler; tests call it to move time on. Does
    // nothing until the layer is set up.
    void poll();
    int connected() const { return int(pads_.size()); }
    int pollInterval() const { return timer_.interval(); }
    // Whether the layer has been set up (and not failed): after waitUntilSetUp().
    bool available() const { return available_; }
    // Waits up to `limit` for the set-up thread (tests); true when it is done. The first
    // poll after it takes the pads already connected.
    bool waitUntilSetUp(std::chrono::milliseconds limit);
    bool setUpFinished() override { return waitUntilSetUp(std::chrono::milliseconds(0)); }

private:
    void setUp(const QString& mappings);  // on the set-up thread
    void finishSetUp();                    // on the UI thread
    void deliver(const std::vector<PadEvent>& events);
    void open(int deviceIndex);
    void close(int instance);

    bool available_ = false;
    bool setUp_ = false;  // finishSetUp has run
    QTimer timer_;
    std::function<void(PadEvent)> handler_;
    std::map<int, void*> pads_;  // SDL's instance id -> its SDL_GameController
    GamepadMapper mapper_;       // one for all pads: they act as one
    std::int64_t lastInputMs_ = -kRestAfterMs;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();

    std::mutex mutex_;
    std::condition_variable cv_;
    bool setUpDone_ = false;       // under mutex_
    bool setUpAvailable_ = false;  // under mutex_
    std::unique_ptr<UiNotifier> setUpNotice_;
    std::thread setUpThread_;
};

// Reads a gamepad mapping file for SDL: its bytes when it is a regular file of at most
// `limit` bytes, else nothing (`why` says why). Never blocks on a FIFO or a device.
std::optional<QByteArray> readMappingFile(const QString& file, std::int64_t limit, QString* why);

}  // namespace tess::input

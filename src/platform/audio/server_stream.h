// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One playback stream straight to the desktop's sound server: PulseAudio, or PipeWire
// through its PulseAudio service, which is what nearly every Linux desktop runs.
//
// Why not SDL's driver for it: that driver mixes a whole device period ahead and then
// keeps it while the server holds one more, so a sound starts two periods after its
// command (about 40 ms) while only one period guards against running dry. Here the
// server asks for what it lacks and the mixer fills exactly that at once: nothing waits
// on our side, and everything queued (kServerLatencyMs in all) guards the stream.
//
// A busy machine may keep the stream waiting longer than its margin, and the stream then
// runs dry (a click, a gap). Each time it does again within kServerCalmSeconds while
// playing, the server is asked to hold kServerLatencyStepMs more, up to
// kLongestServerLatencyMs (once alone may be a stall of the whole machine); after
// kServerCalmSeconds without running dry it is asked for a step less again, down to
// kServerLatencyMs.
//
// Pausing stops the filling and nothing else: what was queued still plays out, then the
// stream runs dry and waits. Running again fills all the server takes, so the first
// sound after a silence starts at once.

#include "platform/audio/output_backend.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_mainloop_api;
struct pa_time_event;
struct timeval;

namespace tess::audio {

// What the server holds of the stream, queued and in its own buffer together: the
// time from a sound's command to its being heard.
inline constexpr int kServerLatencyMs = 25;
inline constexpr int kServerLatencyStepMs = 10;
inline constexpr int kLongestServerLatencyMs = 105;
inline constexpr int kServerCalmSeconds = 20;
// How long a connection may take: a local server answers in milliseconds.
inline constexpr int kServerConnectMs = 1500;

class ServerStream : public OutputBackend {
public:
    // (Fill is called on the stream's own thread.)

    // Connects to the server the session names (PULSE_SERVER, else the user's own) and
    // opens the stream, paused. Never starts a server, and waits for it at most
    // kServerConnectMs. Null when there is none, it refuses the stream or it does not
    // answer in time; `error` then says why, and `unanswered` whether it was the time.
    // `lost` is called (on the stream's thread) when the server goes away later.
    static std::unique_ptr<ServerStream> open(Fill fill, std::function<void()> lost, std::string* error,
                                              bool* unanswered = nullptr);
    ~ServerStream() override;
    ServerStream(const ServerStream&) = delete;
    ServerStream& operator=(const ServerStream&) = delete;

    std::string driver() const override { return "server"; }
    void setRunning(bool run) override;
    // What the server is asked to hold now (kServerLatencyMs, more after running dry).
    int latencyMs() const override { return latencyMs_.load(); }
    // The server went away or dropped the stream: nothing is played any more.
    bool failed() const override { return failed_.load(); }

private:
    ServerStream(Fill fill, std::function<void()> lost);
    bool connect(std::string* error);
    void feed();
    void fail();
    void ranDry();
    std::int64_t writeIndex();
    void askFor(int latencyMs);
    static void contextChanged(pa_context* context, void* self);
    static void streamChanged(pa_stream* stream, void* self);
    static void wanted(pa_stream* stream, size_t bytes, void* self);
    static void underflow(pa_stream* stream, void* self);
    static void timeUp(pa_mainloop_api* api, pa_time_event* event, const struct timeval* tv, void* self);

    Fill fill_;
    std::function<void()> lost_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    bool running_ = false;  // under the loop's lock
    bool ready_ = false;    // connected; a failure after this is a loss
    bool timedOut_ = false;  // the connection's time is up, under the loop's lock
    std::atomic<bool> failed_{false};
    std::atomic<int> latencyMs_{kServerLatencyMs};
    // since when it has not run dry nor changed its latency, under the loop's lock
    std::chrono::steady_clock::time_point calmSince_;
    std::int64_t written_ = 0;    // the stream's write index, under the lock (see writeIndex)
    std::int64_t resumedAt_ = 0;  // the write index when it last ran again, under the lock
    bool dry_ = false;            // ran dry while paused, under the lock
};

}  // namespace tess::audio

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
// Pausing stops the filling and nothing else: what was queued still plays out, then the
// stream runs dry and waits. Running again fills all the server takes, so the first
// sound after a silence starts at once.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace tess::audio {

// What the server holds of the stream, queued and in its own buffer together: the
// time from a sound's command to its being heard.
inline constexpr int kServerLatencyMs = 25;

class ServerStream {
public:
    // Writes `frames` interleaved stereo frames at kSampleRate into `out`. Called on the
    // stream's own thread.
    using Fill = std::function<void(float* out, int frames)>;

    // Connects to the server the session names (PULSE_SERVER, else the user's own) and
    // opens the stream, paused. Never starts a server. Null when there is none or it
    // refuses the stream; `error` then says why. `lost` is called (on the stream's
    // thread) when the server goes away later.
    static std::unique_ptr<ServerStream> open(Fill fill, std::function<void()> lost, std::string* error);
    ~ServerStream();
    ServerStream(const ServerStream&) = delete;
    ServerStream& operator=(const ServerStream&) = delete;

    void setRunning(bool run);
    // The server went away or dropped the stream: nothing is played any more.
    bool failed() const { return failed_.load(); }

private:
    ServerStream(Fill fill, std::function<void()> lost);
    bool connect(std::string* error);
    void feed();
    void fail();
    static void contextChanged(pa_context* context, void* self);
    static void streamChanged(pa_stream* stream, void* self);
    static void wanted(pa_stream* stream, size_t bytes, void* self);

    Fill fill_;
    std::function<void()> lost_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    bool running_ = false;  // under the loop's lock
    bool ready_ = false;    // connected; a failure after this is a loss
    std::atomic<bool> failed_{false};
};

}  // namespace tess::audio

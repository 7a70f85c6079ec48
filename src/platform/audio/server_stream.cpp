// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/server_stream.h"

#include "platform/audio/audio_format.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace tess::audio {

namespace {

constexpr pa_sample_spec kSpec{PA_SAMPLE_FLOAT32NE, kSampleRate, kChannels};
constexpr size_t kFrameBytes = sizeof(float) * kChannels;

std::string lastError(pa_context* context, const char* what) {
    return std::string(what) + ": " + pa_strerror(pa_context_errno(context));
}

// The whole latency is the server's to share between its queue and its own buffer; how
// often it asks for more, and when it starts after running dry, it chooses.
pa_buffer_attr bufferFor(int latencyMs) {
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(pa_usec_to_bytes(pa_usec_t(latencyMs) * PA_USEC_PER_MSEC, &kSpec));
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    return attr;
}

}  // namespace

ServerStream::ServerStream(Fill fill, std::function<void()> lost) : fill_(std::move(fill)), lost_(std::move(lost)) {}

std::unique_ptr<ServerStream> ServerStream::open(Fill fill, std::function<void()> lost, std::string* error,
                                                 bool* unanswered) {
    std::unique_ptr<ServerStream> stream(new ServerStream(std::move(fill), std::move(lost)));
    std::string why;
    if (stream->connect(&why)) return stream;
    if (error) *error = why;
    // (the time event is gone, and with it every write of this)
    if (unanswered) *unanswered = stream->timedOut_;
    return nullptr;
}

bool ServerStream::connect(std::string* error) {
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) {
        *error = "no main loop for the sound server";
        return false;
    }
    // The desktop's mixer lists the game by its name and icon.
    pa_proplist* client = pa_proplist_new();
    pa_proplist_sets(client, PA_PROP_APPLICATION_NAME, "Tessaroon");
    pa_proplist_sets(client, PA_PROP_APPLICATION_ID, "org.tessaroon.Tessaroon");
    pa_proplist_sets(client, PA_PROP_APPLICATION_ICON_NAME, "org.tessaroon.Tessaroon");
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "Tessaroon", client);
    pa_proplist_free(client);
    if (!context_) {
        *error = "no sound server context";
        return false;
    }
    pa_context_set_state_callback(context_, contextChanged, this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        *error = lastError(context_, "no sound server");
        return false;
    }
    pa_threaded_mainloop_lock(loop_);
    if (pa_threaded_mainloop_start(loop_) < 0) {
        pa_threaded_mainloop_unlock(loop_);
        *error = "the sound server's thread did not start";
        return false;
    }
    // A server that takes the connection and then never answers must not keep the sound
    // waiting: past the limit it counts as no server at all.
    pa_time_event* limit = pa_context_rttime_new(context_, pa_rtclock_now() + pa_usec_t(kServerConnectMs) * PA_USEC_PER_MSEC,
                                                 timeUp, this);
    const auto giveUp = [&](const std::string& why) {
        *error = why;
        if (limit) pa_threaded_mainloop_get_api(loop_)->time_free(limit);
        pa_threaded_mainloop_unlock(loop_);
        return false;
    };
    const std::string tooLate = "the sound server did not answer within " + std::to_string(kServerConnectMs) + " ms";
    pa_context_state_t state;
    while ((state = pa_context_get_state(context_)) != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(state) && !timedOut_)
        pa_threaded_mainloop_wait(loop_);
    if (state != PA_CONTEXT_READY) return giveUp(timedOut_ ? tooLate : lastError(context_, "no sound server"));

    pa_channel_map map;
    pa_channel_map_init_stereo(&map);
    pa_proplist* media = pa_proplist_new();
    pa_proplist_sets(media, PA_PROP_MEDIA_ROLE, "game");
    stream_ = pa_stream_new_with_proplist(context_, "Tessaroon", &kSpec, &map, media);
    pa_proplist_free(media);
    if (!stream_) return giveUp(lastError(context_, "the sound server refused the stream"));
    pa_stream_set_state_callback(stream_, streamChanged, this);
    pa_stream_set_write_callback(stream_, wanted, this);
    pa_stream_set_underflow_callback(stream_, underflow, this);
    const pa_buffer_attr attr = bufferFor(kServerLatencyMs);
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE);
    if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0)
        return giveUp(lastError(context_, "the sound server refused the stream"));
    pa_stream_state_t streamState;
    while ((streamState = pa_stream_get_state(stream_)) != PA_STREAM_READY && PA_STREAM_IS_GOOD(streamState) &&
           !timedOut_)
        pa_threaded_mainloop_wait(loop_);
    if (streamState != PA_STREAM_READY)
        return giveUp(timedOut_ ? tooLate : lastError(context_, "the sound server refused the stream"));
    if (limit) pa_threaded_mainloop_get_api(loop_)->time_free(limit);
    ready_ = true;
    pa_threaded_mainloop_unlock(loop_);
    return true;
}

void ServerStream::timeUp(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
    auto* s = static_cast<ServerStream*>(self);
    s->timedOut_ = true;
    pa_threaded_mainloop_signal(s->loop_, 0);
}

ServerStream::~ServerStream() {
    if (loop_) pa_threaded_mainloop_stop(loop_);
    // The loop's thread has ended: nothing calls back any more.
    if (stream_) {
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
    }
    if (context_) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    if (loop_) pa_threaded_mainloop_free(loop_);
}

std::int64_t ServerStream::writeIndex() {
    // The server's own count once it has told it: a block written where the server reads
    // moves its write index by more than the block.
    const pa_timing_info* timing = stream_ ? pa_stream_get_timing_info(stream_) : nullptr;
    if (timing && !timing->write_index_corrupt) written_ = timing->write_index;
    return written_;
}

void ServerStream::setRunning(bool run) {
    pa_threaded_mainloop_lock(loop_);
    running_ = run;
    resumedAt_ = writeIndex();
    // Whatever the server lacks now is filled now, not at its next request.
    if (run) feed();
    pa_threaded_mainloop_unlock(loop_);
}

void ServerStream::feed() {
    if (!running_ || failed_.load() || !stream_ || pa_stream_get_state(stream_) != PA_STREAM_READY) return;
    const auto now = std::chrono::steady_clock::now();
    if (latencyMs_.load() > kServerLatencyMs && now - calmSince_ > std::chrono::seconds(kServerCalmSeconds)) {
        askFor(std::max(kServerLatencyMs, latencyMs_.load() - kServerLatencyStepMs));
        calmSince_ = now;
    }
    size_t wanted = pa_stream_writable_size(stream_);
    while (wanted >= kFrameBytes) {
        void* data = nullptr;
        size_t bytes = wanted;
        if (pa_stream_begin_write(stream_, &data, &bytes) < 0 || !data) return;
        bytes -= bytes % kFrameBytes;
        if (bytes == 0) {
            pa_stream_cancel_write(stream_);
            return;
        }
        fill_(static_cast<float*>(data), int(bytes / kFrameBytes));
        // After running dry in a pause the server may have read on past what it was
        // given: what comes now starts where it reads, so none of it is lost.
        const pa_seek_mode_t seek = dry_ ? PA_SEEK_RELATIVE_ON_READ : PA_SEEK_RELATIVE;
        dry_ = false;
        if (pa_stream_write(stream_, data, bytes, nullptr, 0, seek) < 0) return;
        written_ += std::int64_t(bytes);
        wanted -= bytes;
    }
}

void ServerStream::ranDry() {
    if (failed_.load()) return;
    // A paused stream runs dry on purpose; the server's word of it may come only after
    // the stream has run again, and is known by where it ran dry.
    const std::int64_t at = pa_stream_get_underflow_index(stream_);
    if (!running_) {
        // (where it ran dry is the end of what it was given, unless that is old news)
        dry_ = at >= writeIndex();
        return;
    }
    if (at >= 0 && at <= resumedAt_) return;
    // Once may be a stall of the whole machine; again soon after, the machine is busy.
    const auto now = std::chrono::steady_clock::now();
    const bool again = now - calmSince_ < std::chrono::seconds(kServerCalmSeconds);
    calmSince_ = now;
    if (again && latencyMs_.load() < kLongestServerLatencyMs)
        askFor(std::min(kLongestServerLatencyMs, latencyMs_.load() + kServerLatencyStepMs));
}

void ServerStream::askFor(int latencyMs) {
    latencyMs_ = latencyMs;
    const pa_buffer_attr attr = bufferFor(latencyMs);
    if (pa_operation* asked = pa_stream_set_buffer_attr(stream_, &attr, nullptr, nullptr)) pa_operation_unref(asked);
}

void ServerStream::fail() {
    if (failed_.exchange(true)) return;
    if (lost_) lost_();
}

void ServerStream::contextChanged(pa_context* context, void* self) {
    auto* s = static_cast<ServerStream*>(self);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) && s->ready_) s->fail();
    pa_threaded_mainloop_signal(s->loop_, 0);
}

void ServerStream::streamChanged(pa_stream* stream, void* self) {
    auto* s = static_cast<ServerStream*>(self);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)) && s->ready_) s->fail();
    pa_threaded_mainloop_signal(s->loop_, 0);
}

void ServerStream::wanted(pa_stream*, size_t, void* self) { static_cast<ServerStream*>(self)->feed(); }

void ServerStream::underflow(pa_stream*, void* self) { static_cast<ServerStream*>(self)->ranDry(); }

}  // namespace tess::audio

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One open AVI movie: its demuxer and decoders, and the thread that decodes ahead of
// playback. Pictures come out as RGB32 images at the movie's own size with their times;
// sound comes out as the mixer's interleaved stereo float at 44.1 kHz.
//
// The decoding thread keeps a few frames and about half a second of sound ready and
// then sleeps; the UI thread takes frames and the device callback takes sound without
// ever waiting for a decode. A rewind throws away what was decoded and starts over
// from the first frame.

#include <QImage>
#include <QSize>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tess::video {

struct VideoFrame {
    QImage image;
    double time = 0;      // seconds from the start of the movie
    double endTime = 0;   // when the next frame is due
};

class MovieDecoder {
public:
    // Opens `file` as an AVI with a video stream that can be decoded; nothing otherwise
    // (missing, not an AVI, no video, unknown codec, absurd picture size). The thread
    // starts right away and decodes the first frames.
    static std::unique_ptr<MovieDecoder> open(const std::filesystem::path& file);
    // Stops the thread and frees everything.
    ~MovieDecoder();

    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    bool hasSound() const { return hasSound_; }

    // Called on the decoding thread when a frame arrives in an empty queue, so the UI
    // can show it without polling.
    void setFrameReadyHandler(std::function<void()> handler);

    // Back to the first frame: everything decoded so far is dropped.
    void rewind();

    // ---- the UI thread ----
    // Removes every frame due at `time` and returns the last of them.
    std::optional<VideoFrame> takeDue(double time);
    // When the next queued frame is due; nothing when none is queued.
    std::optional<double> nextFrameTime();
    // The whole picture stream has been decoded and taken.
    bool videoDone();
    // Where the picture stream ends (end of the last frame decoded).
    double videoEnd();
    // The picture stream ended without a single frame that could be decoded.
    bool nothingDecodable();

    // ---- the device callback ----
    // Copies up to `frames` stereo frames of sound; returns how many it copied.
    int readSound(float* out, int frames);
    // The sound stream has been decoded and read to its end (true at once without sound).
    bool soundDone();
    // The movie time of the next sound frame readSound() will return.
    double soundTime();

    // ---- tests and benchmarks ----
    // Blocks until the thread has nothing more to do for now (its queues are full or the
    // file is decoded to its end).
    void waitUntilIdle();
    // Frames decoded since open (all passes).
    std::uint64_t framesDecoded() const { return framesDecoded_.load(); }

private:
    struct Av;  // the FFmpeg state, touched only by the thread after open()
    MovieDecoder();

    void run();
    bool wantsMore() const;  // under mutex_
    void decodeStep(std::uint64_t generation);
    void receiveVideo(std::uint64_t generation);
    void receiveSound(std::uint64_t generation);
    void pushFrame(VideoFrame frame, std::uint64_t generation);
    bool pushSound(const float* samples, int frames, double time, std::uint64_t generation);
    void markEnd(std::uint64_t generation);

    std::unique_ptr<Av> av_;
    bool hasSound_ = false;

    mutable std::mutex mutex_;
    std::condition_variable cv_;      // wakes the thread
    std::condition_variable idleCv_;  // tells waitUntilIdle() the thread sleeps
    std::function<void()> frameReady_;
    std::uint64_t generation_ = 0;    // bumped by each rewind
    bool seekRequested_ = false;
    bool quit_ = false;
    bool idle_ = false;
    bool pushWaiting_ = false;  // the thread waits for room in the sound ring

    std::deque<VideoFrame> frames_;
    std::size_t frameBytes_ = 0;
    bool videoEof_ = false;
    double videoEnd_ = 0;
    std::uint64_t framesThisPass_ = 0;
    bool everDecoded_ = false;

    // Decoded sound waiting for the device: a ring of stereo frames allocated at open,
    // so the device's reads neither allocate nor free.
    std::vector<float> soundRing_;
    std::size_t soundRead_ = 0;    // the frame read next
    std::size_t soundFrames_ = 0;  // frames queued
    double soundTime_ = 0;         // movie time of the next frame to read
    bool soundTimeKnown_ = false;
    bool soundEof_ = false;

    std::atomic<std::uint64_t> framesDecoded_{0};
    std::atomic<bool> abort_{false};  // interrupts file reads when closing
    std::thread thread_;
};

}  // namespace tess::video

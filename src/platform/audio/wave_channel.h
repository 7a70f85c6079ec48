// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one wave channel: at any moment it holds nothing, one sound playing once, or one
// sound looping. A new sound stops the old one at once; its file is decoded on a
// worker thread so the caller never waits, and a request overtaken by a newer one
// before its decoding finished is dropped.

#include "platform/audio/audio_source.h"
#include "platform/audio/sound.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace tess::audio {

class WaveChannel : public AudioSource {
public:
    // `substitute` is played once in place of a file that is missing or not a playable
    // wave, as the system's wave player plays its default sound.
    explicit WaveChannel(std::shared_ptr<const Sound> substitute);
    ~WaveChannel() override;

    // No file (missing): the substitute, unless `silentOnFailure`.
    void play(const std::optional<std::filesystem::path>& file, bool loop, bool silentOnFailure);
    void stop();

    // Blocks until the latest request is decoded and playing (tests, benchmarks).
    void waitUntilDecoded();

    // A sound played once is sounding or being decoded to be played; a looping one
    // never ends and does not count.
    bool voicePlaying() const;

    void mixInto(float* out, int frames) override;
    bool active() const override;

private:
    struct Request {
        std::uint64_t generation;
        std::optional<std::filesystem::path> file;
        bool loop;
        bool silentOnFailure;
    };
    void decodeRequests();

    std::shared_ptr<const Sound> substitute_;
    std::atomic<std::uint64_t> generation_{0};

    mutable std::mutex requestMutex_;
    std::condition_variable requestCv_;
    std::condition_variable idleCv_;
    std::optional<Request> request_;
    bool decoding_ = false;
    bool decodingOnce_ = false;  // what is being decoded is to be played once
    bool quit_ = false;

    // What plays; the device callback holds this lock only while it copies samples.
    mutable std::mutex playMutex_;
    std::shared_ptr<const Sound> sound_;
    int position_ = 0;
    bool loop_ = false;
    bool playing_ = false;

    std::thread worker_;
};

// A second voice beside the wave channel for the alert beep, so a beep never stops a
// sound effect.
class AlertVoice : public AudioSource {
public:
    explicit AlertVoice(std::shared_ptr<const Sound> sound) : sound_(std::move(sound)), position_(sound_->frames()) {}
    void start() {
        position_.store(0);
        announce();
    }
    void mixInto(float* out, int frames) override;
    bool active() const override { return position_.load() < sound_->frames(); }

private:
    std::shared_ptr<const Sound> sound_;
    std::atomic<int> position_;
};

}  // namespace tess::audio

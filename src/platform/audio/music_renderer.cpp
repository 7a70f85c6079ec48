// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/music_renderer.h"

#include "platform/audio/audio_format.h"
#include "platform/audio/midi_file.h"
#include "platform/audio/library_log.h"
#include "platform/audio/sound.h"

#include <fluidsynth.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <system_error>

namespace tess::audio {

namespace {

// Notes die away and the reverb rings on for a while after the last voice; render that
// much before going quiet.
constexpr int kTailFrames = kSampleRate / 2;

// How long an "Open" waits for its file to be read and checked (a piece of music is read
// in a millisecond or two from any ordinary disk).
constexpr std::chrono::milliseconds kOpenWait{250};

}  // namespace

struct MusicRenderer::Engine {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;

    // the piece open on the device and where its play stands
    std::shared_ptr<const std::vector<std::uint8_t>> piece;
    std::uint64_t playGeneration = 0;
    bool paused = false;  // stopped in the middle, resumable
    bool ended = false;   // reached its end (or could not be played)
    int totalTicks = 0;   // the piece's length once the player has loaded it
    int quietFrames = kTailFrames;

    // Loads the first of `fonts` that FluidSynth can read; `loaded` tells which.
    Engine(const std::vector<std::filesystem::path>& fonts, double gain, std::optional<std::filesystem::path>* loaded) {
        {
            // FluidSynth's settings ask SDL for its audio devices when SDL's audio is up:
            // not while the output thread brings it up.
            std::lock_guard sdl(sdlAudioMutex());
            settings = new_fluid_settings();
        }
        fluid_settings_setnum(settings, "synth.sample-rate", kSampleRate);
        fluid_settings_setnum(settings, "synth.gain", gain);
        // Loads only the samples of the instruments a piece selects: FluidR3 takes about
        // 50 MB this way instead of 170 MB. The loading happens inside rendering, which
        // is why the music is rendered ahead of the device.
        fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
        fluid_settings_setint(settings, "synth.lock-memory", 0);
        // The player advances with the samples we render, not with a clock of its own.
        fluid_settings_setstr(settings, "player.timing-source", "sample");
        // A reset at the end of a piece would cut off its last notes.
        fluid_settings_setint(settings, "player.reset-synth", 0);
        synth = new_fluid_synth(settings);
        for (const auto& font : fonts) {
            std::error_code ec;
            if (synth && std::filesystem::is_regular_file(font, ec) &&
                fluid_synth_sfload(synth, font.string().c_str(), 1) != FLUID_FAILED) {
                *loaded = font;
                break;
            }
        }
    }
    ~Engine() {
        if (player) delete_fluid_player(player);
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }

    void releaseNotes() {
        for (int channel = 0; channel < 16; ++channel) fluid_synth_cc(synth, channel, 64, 0);
        fluid_synth_all_notes_off(synth, -1);
    }

    void dropPlayer() {
        if (player) delete_fluid_player(player);
        player = nullptr;
    }

    void startFromTheBeginning() {
        dropPlayer();
        paused = false;
        ended = false;
        totalTicks = 0;
        player = new_fluid_player(synth);
        if (!player || fluid_player_add_mem(player, piece->data(), piece->size()) != FLUID_OK ||
            fluid_player_play(player) != FLUID_OK) {
            ended = true;
        }
    }

    bool playing() const { return player && !paused && !ended; }
};

MusicRenderer::MusicRenderer(Config config) : config_(std::move(config)) {
    // Missing presets and similar remarks are normal for game MIDI files, and a damaged
    // SoundFont is silence, not a message: FluidSynth's log goes to the trace at most.
    routeFluidSynthLog();
}

void MusicRenderer::start() {
    loader_ = std::thread([this] {
        std::vector<std::filesystem::path> fonts;
        if (config_.soundFont) fonts.push_back(*config_.soundFont);
        for (const auto& f : config_.fallbackSoundFonts)
            if (std::find(fonts.begin(), fonts.end(), f) == fonts.end()) fonts.push_back(f);
        std::optional<std::filesystem::path> loaded;
        std::unique_ptr<Engine> engine;
        if (config_.synthesizer) engine = std::make_unique<Engine>(fonts, config_.gain, &loaded);
        if (engine && !engine->synth) engine.reset();
        {
            std::lock_guard lock(mutex_);
            loadedSoundFont_ = loaded;
        }
        hasSoundFont_ = loaded.has_value();
        if (!engine) abandon();
        {
            std::lock_guard lock(mutex_);
            if (!abandoned_) builtEngine_ = std::move(engine);
        }
        if (config_.wake) config_.wake();
        // Ready only after the wake: whoever waits for readiness may then tear down
        // what the wake reaches.
        {
            std::lock_guard lock(mutex_);
            ready_ = true;
        }
        readyCv_.notify_all();
    });
}

MusicRenderer::~MusicRenderer() {
    stopReading();
    if (loader_.joinable()) loader_.join();
}

void MusicRenderer::stopReading() {
    std::thread reader;
    {
        std::lock_guard lock(readMutex_);
        quitReading_ = true;
        reader = std::move(reader_);
    }
    readCv_.notify_all();
    if (reader.joinable()) reader.join();
}

void MusicRenderer::read(MidiFileHandle file, std::shared_ptr<Piece> piece) {
    {
        std::lock_guard lock(readMutex_);
        if (quitReading_) return;
        reads_.emplace_back(std::move(file), std::move(piece));
        if (!reader_.joinable()) {
            reader_ = std::thread([this] {
                std::unique_lock lock(readMutex_);
                for (;;) {
                    readCv_.wait(lock, [this] { return quitReading_ || !reads_.empty(); });
                    if (quitReading_) return;
                    auto [handle, piece] = std::move(reads_.front());
                    reads_.pop_front();
                    reading_ = true;
                    lock.unlock();
                    if (config_.beforeRead) config_.beforeRead();
                    if (auto bytes = handle.read())
                        piece->data = std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
                    piece->ready.store(true, std::memory_order_release);
                    if (config_.wake) config_.wake();
                    lock.lock();
                    reading_ = false;
                    readCv_.notify_all();
                }
            });
        }
    }
    readCv_.notify_all();
}

void MusicRenderer::waitUntilRead() {
    std::unique_lock lock(readMutex_);
    readCv_.wait(lock, [this] { return reads_.empty() && !reading_; });
}

void MusicRenderer::waitUntilReady() {
    std::unique_lock lock(mutex_);
    readyCv_.wait(lock, [this] { return ready_; });
}

std::optional<std::filesystem::path> MusicRenderer::loadedSoundFont() {
    std::lock_guard lock(mutex_);
    return loadedSoundFont_;
}

// --- user-interface side ---

void MusicRenderer::abandon() {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
    commands_.clear();
    builtEngine_.reset();
}

std::size_t MusicRenderer::pendingCommands() {
    std::lock_guard lock(mutex_);
    return commands_.size();
}

void MusicRenderer::queue(Command command) {
    {
        std::lock_guard lock(mutex_);
        if (abandoned_) return;
        commands_.push_back(std::move(command));
    }
    if (config_.wake) config_.wake();
}

// The file is opened here, which never blocks and refuses what is no music file (a FIFO,
// a device, something huge); its reading and checking happen on the reading thread. The
// answer waits a moment for them, so a damaged piece fails to open as the device would
// have it; a file that takes longer to read (a slow disk) opens at once, and if it turns
// out unplayable it is silence: it plays without ever reaching an end.
bool MusicRenderer::open(const std::filesystem::path& file) {
    auto handle = MidiFileHandle::open(file);
    if (!handle) return false;
    auto piece = std::make_shared<Piece>();
    bool abandoned = false;
    {
        std::lock_guard lock(mutex_);
        abandoned = abandoned_;
    }
    if (abandoned) {
        // Nothing will render it: only the check is wanted.
        if (!handle->read()) return false;
    } else {
        read(std::move(*handle), piece);
        std::unique_lock lock(readMutex_);
        readCv_.wait_for(lock, kOpenWait, [&] { return piece->ready.load(std::memory_order_acquire); });
        if (piece->ready.load(std::memory_order_acquire) && !piece->data) return false;
    }
    state_ = State::Stopped;
    queue({Command::Kind::Open, std::move(piece), false, ++generation_});
    return true;
}

void MusicRenderer::play(bool fromStart) {
    if (state_ == State::Closed) return;
    state_ = State::Playing;
    queue({Command::Kind::Play, nullptr, fromStart, ++generation_});
}

void MusicRenderer::stop() {
    if (state_ == State::Closed) return;
    state_ = State::Stopped;
    queue({Command::Kind::Stop, nullptr, false, ++generation_});
}

void MusicRenderer::close() {
    if (state_ == State::Closed) return;
    state_ = State::Closed;
    queue({Command::Kind::Close, nullptr, false, ++generation_});
}

bool MusicRenderer::playing() const {
    return state_ == State::Playing && endedGeneration_.load() != generation_;
}

bool MusicRenderer::isCurrentEnd(std::uint64_t generation) const {
    return state_ == State::Playing && generation == generation_ && endedGeneration_.load() == generation;
}

// --- rendering side ---

void MusicRenderer::applyCommands() {
    {
        std::lock_guard lock(mutex_);
        if (!engine_ && builtEngine_) engine_ = std::move(builtEngine_);
        // Until the synthesizer exists the commands wait; they are cheap to apply later.
        if (!engine_ || commands_.empty()) return;
        // Up to a piece still being read: the commands after it wait with it.
        std::size_t ready = 0;
        while (ready < commands_.size() && !(commands_[ready].kind == Command::Kind::Open &&
                                             !commands_[ready].piece->ready.load(std::memory_order_acquire)))
            ++ready;
        if (ready == commands_.size()) {
            // Swapped with a queue kept for the purpose: no allocation in the render loop.
            applying_.swap(commands_);
        } else {
            for (; ready > 0; --ready) {
                applying_.push_back(std::move(commands_.front()));
                commands_.pop_front();
            }
        }
    }
    for (const Command& command : applying_) apply(command);
    applying_.clear();
}

void MusicRenderer::apply(const Command& command) {
    Engine& e = *engine_;
    switch (command.kind) {
    case Command::Kind::Open:
        if (e.playing()) e.releaseNotes();
        e.dropPlayer();
        e.piece = command.piece->data;
        e.paused = false;
        e.ended = false;
        break;
    case Command::Kind::Play:
        if (!e.piece) break;
        e.playGeneration = command.generation;
        if (command.fromStart) {
            if (e.playing()) {
                e.releaseNotes();
                cut_ = true;
            }
            e.startFromTheBeginning();
        } else if (e.player && e.paused) {
            e.paused = false;
            fluid_player_play(e.player);
        } else if (!e.playing()) {
            // Never played, or played to its end: a play from "here" starts it over.
            e.startFromTheBeginning();
        }
        break;
    case Command::Kind::Stop:
        // A piece that has ended here may still be playing on the device (it is rendered
        // ahead): a stop cuts that short too.
        if (e.player && e.ended && !e.paused) cut_ = true;
        if (e.playing()) {
            fluid_player_stop(e.player);
            e.releaseNotes();
            e.paused = true;
            cut_ = true;
        }
        break;
    case Command::Kind::Close:
        if (e.player && e.ended && !e.paused) cut_ = true;
        if (e.playing()) {
            e.releaseNotes();
            cut_ = true;
        }
        e.dropPlayer();
        e.piece.reset();
        e.paused = false;
        e.ended = false;
        break;
    }
}

void MusicRenderer::checkEnd() {
    Engine& e = *engine_;
    if (!e.playing()) return;
    // The player walks every event of every track to answer this, so ask only until the
    // piece is loaded (before, it has no tracks and answers 0); the length never changes.
    if (e.totalTicks <= 0) e.totalTicks = fluid_player_get_total_ticks(e.player);
    const int tick = fluid_player_get_current_tick(e.player);
    const bool done = fluid_player_get_status(e.player) == FLUID_PLAYER_DONE;
    if (done || (e.totalTicks > 0 && tick >= e.totalTicks)) {
        e.ended = true;
        // A piece that ended without playing a single tick (the player could not load it,
        // or it has no length) reports no end: the looping watch would restart it at once,
        // again and again, for nothing to hear. It stays "playing", silently.
        if (tick <= 0) return;
        endedGeneration_.store(e.playGeneration);
        if (config_.ended) config_.ended(e.playGeneration);
    }
}

MusicRenderer::Demand MusicRenderer::demand() {
    applyCommands();
    if (!engine_) return Demand::Idle;
    const Engine& e = *engine_;
    if (e.playing()) return Demand::Render;
    const bool sounding = e.quietFrames < kTailFrames;
    if (!sounding) return Demand::Idle;
    return e.ended && e.player ? Demand::Hold : Demand::Render;
}

int MusicRenderer::render(float* out, int frames, bool stopAtEnd) {
    applyCommands();
    if (!engine_) {
        std::fill(out, out + frames * kChannels, 0.0f);
        return frames;
    }
    Engine& e = *engine_;
    int done = 0;
    while (done < frames) {
        const int n = std::min(kSynthBlockFrames, frames - done);
        fluid_synth_write_float(e.synth, n, out, done * kChannels, kChannels, out, done * kChannels + 1, kChannels);
        done += n;
        const bool wasPlaying = e.playing();
        checkEnd();
        if (stopAtEnd && wasPlaying && e.ended) break;
    }
    // FluidSynth 2.3 without a SoundFont has been seen to start a piece with a block of
    // infinities (memory it never cleared): what is not a number is silence here, never
    // a full-scale click or a NaN that no clamp catches.
    for (int i = 0; i < done * kChannels; ++i)
        if (!std::isfinite(out[i])) out[i] = 0.0f;
    if (fluid_synth_get_active_voice_count(e.synth) > 0) e.quietFrames = 0;
    else e.quietFrames = std::min(kTailFrames, e.quietFrames + done);
    return done;
}

}  // namespace tess::audio

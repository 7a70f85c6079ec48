// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The MIDI device: a FluidSynth synthesizer and its file player, rendered by whoever
// pulls it (the render-ahead thread of the audio output, or a test directly).
//
// Two sides. The user-interface side (the MidiPlayer calls and isCurrentEnd) never
// waits for the synthesizer: it queues commands and answers from its own state. The
// rendering side (demand, render) applies the queued commands between blocks, renders,
// and notices the end of a piece from the player's tick position, which is reached
// exactly at the last event (the player's own "done" comes seconds later). The end is
// noticed when it is rendered, which with a device is ahead of hearing it (by up to
// kRenderAheadFrames): so a restart in answer to it follows the end without a gap.
//
// The synthesizer and its SoundFont are built on a background thread so the window
// does not wait for them; commands that arrive meanwhile wait in the queue and a piece
// played meanwhile counts as playing.

#include "platform/audio/mci_interpreter.h"
#include "platform/audio/midi_file.h"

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

namespace tess::audio {

class MusicRenderer : public MidiPlayer {
public:
    struct Config {
        std::optional<std::filesystem::path> soundFont;  // nothing: silent music
        // Tried in order after `soundFont` when it cannot be loaded.
        std::vector<std::filesystem::path> fallbackSoundFonts;
        double gain = 0.6;
        // Called from any thread when the rendering side has new work (a command, the
        // synthesizer becoming ready).
        std::function<void()> wake;
        // Called on the rendering thread, once, when a piece played under `generation`
        // reaches its end.
        std::function<void(std::uint64_t generation)> ended;
        // False: no synthesizer is made, as when FluidSynth cannot make one (tests).
        bool synthesizer = true;
        // Called on the reading thread before each piece is read (tests hold a read up
        // with it, as a slow disk would).
        std::function<void()> beforeRead;
    };

    explicit MusicRenderer(Config config);
    ~MusicRenderer() override;

    // Starts building the synthesizer on a background thread.
    void start();
    // Blocks until the synthesizer is built and its SoundFont loaded.
    void waitUntilReady();
    // After waitUntilReady(): whether a SoundFont was found and loaded.
    bool hasSoundFont() const { return hasSoundFont_.load(); }
    // After waitUntilReady(): the SoundFont the music sounds with.
    std::optional<std::filesystem::path> loadedSoundFont();

    // Nothing will ever render: no synthesizer could be made, or no sound device opened.
    // Commands are dropped from then on rather than kept for a rendering that never
    // comes; the user-interface side still answers from its own state. Any thread.
    void abandon();
    // Commands waiting for the rendering side (tests).
    std::size_t pendingCommands();
    // Blocks until every piece opened so far has been read from its file.
    void waitUntilRead();
    // Ends the reading thread (after the read under way, if any): nothing is read, and
    // `wake` is not called from there, any more. Whoever tears down what `wake` reaches
    // calls this first.
    void stopReading();

    // --- user-interface side ---
    bool open(const std::filesystem::path& file) override;
    void play(bool fromStart) override;
    void stop() override;
    void close() override;
    bool playing() const override;
    // True when `generation` is the current piece's play and that play has ended: an
    // end notification that has become stale (stopped, closed, replaced, restarted)
    // gives false.
    bool isCurrentEnd(std::uint64_t generation) const;

    // --- rendering side ---
    enum class Demand {
        Idle,    // nothing sounds: no need to render at all
        Render,  // a piece plays or notes die away
        Hold,    // a piece has just ended: render only what the device needs, so that a
                 // restart requested in answer to the end follows it without a gap
    };
    Demand demand();
    // Writes up to `frames` interleaved stereo frames and returns how many. With
    // `stopAtEnd` it stops after the block in which a piece ends, so that a restart
    // can follow right there; otherwise it always writes all `frames`.
    int render(float* out, int frames, bool stopAtEnd = false);
    // True once after a command that cut the music short (a stop, a close or a restart
    // in the middle of a piece; a stop or close of a piece whose end has been rendered
    // but may not have been heard yet): whatever was rendered ahead before it is not to
    // be played any more. Not after the restart of a piece that has ended: that one
    // follows it.
    bool takeCut() {
        const bool cut = cut_;
        cut_ = false;
        return cut;
    }

private:
    struct Engine;
    // A piece's bytes, read from its file on the reading thread. Until they are ready
    // the rendering side leaves its Open, and every command after it, waiting.
    struct Piece {
        std::atomic<bool> ready{false};
        std::shared_ptr<const std::vector<std::uint8_t>> data;  // set before ready; null: unplayable
    };
    struct Command {
        enum class Kind { Open, Play, Stop, Close } kind;
        std::shared_ptr<Piece> piece;
        bool fromStart = false;
        std::uint64_t generation = 0;
    };
    enum class State { Closed, Stopped, Playing };

    void queue(Command command);
    void read(MidiFileHandle file, std::shared_ptr<Piece> piece);
    void applyCommands();
    void apply(const Command& command);
    void checkEnd();

    Config config_;

    // user-interface side
    std::uint64_t generation_ = 0;
    State state_ = State::Closed;

    // shared
    std::atomic<std::uint64_t> endedGeneration_{0};
    std::atomic<bool> hasSoundFont_{false};
    std::mutex mutex_;
    std::condition_variable readyCv_;
    std::deque<Command> commands_;
    std::optional<std::filesystem::path> loadedSoundFont_;
    std::unique_ptr<Engine> builtEngine_;  // handed from the loader to the rendering side
    bool ready_ = false;
    bool abandoned_ = false;
    std::thread loader_;

    // the reading thread: music files are opened on the UI thread (a check that never
    // blocks) and read here
    std::mutex readMutex_;
    std::condition_variable readCv_;
    std::deque<std::pair<MidiFileHandle, std::shared_ptr<Piece>>> reads_;
    bool reading_ = false;  // a read is under way
    bool quitReading_ = false;
    std::thread reader_;

    // rendering side
    std::unique_ptr<Engine> engine_;
    std::deque<Command> applying_;
    bool cut_ = false;
};

}  // namespace tess::audio

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Carries out the game's MCI command strings on the one MIDI device. The device plays
// one file at a time, so at most one alias is open; every command naming another alias
// fails. A failed command has no effect and no reply.

#include "platform/audio/mci_command.h"

#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

namespace tess::audio {

// The MIDI device the interpreter drives: the real synthesizer or a test's fake.
class MidiPlayer {
public:
    virtual ~MidiPlayer() = default;

    // Takes the file as the piece to play, positioned at its start; false (and nothing
    // changed) when it cannot be read or is not a MIDI file.
    virtual bool open(const std::filesystem::path& file) = 0;
    // From the start, or on from where it stopped.
    virtual void play(bool fromStart) = 0;
    virtual void stop() = 0;
    virtual void close() = 0;
    // True from a play until the piece reaches its end or is stopped.
    virtual bool playing() const = 0;
};

struct MciResult {
    bool ok = false;
    QString reply;
};

class MciInterpreter {
public:
    // Maps the path of an open command to a real file; nothing when there is none.
    using Resolve = std::function<std::optional<std::filesystem::path>(const QString& path)>;

    MciInterpreter(MidiPlayer& midi, Resolve resolve);

    MciResult send(const QString& command);

    // "close all" closes every device of the program, not only the MIDI one.
    void setCloseAllHook(std::function<void()> hook) { closeAllHook_ = std::move(hook); }

    const std::optional<QString>& openAlias() const { return alias_; }

private:
    bool addresses(const QString& device) const;

    MidiPlayer& midi_;
    Resolve resolve_;
    std::function<void()> closeAllHook_;
    std::optional<QString> alias_;
};

}  // namespace tess::audio

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/mci_interpreter.h"

namespace tess::audio {

MciInterpreter::MciInterpreter(MidiPlayer& midi, Resolve resolve) : midi_(midi), resolve_(std::move(resolve)) {}

bool MciInterpreter::addresses(const QString& device) const {
    return alias_ && alias_->compare(device, Qt::CaseInsensitive) == 0;
}

MciResult MciInterpreter::send(const QString& command) {
    const auto cmd = parseMciCommand(command);
    if (!cmd) return {};

    using Verb = MciCommand::Verb;
    switch (cmd->verb) {
    case Verb::Open: {
        // The sequencer cannot be shared: while a piece is open under any alias, a
        // second open fails and the open piece stays as it is.
        if (alias_ || cmd->device.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) return {};
        const auto file = resolve_(cmd->path);
        if (!file || !midi_.open(*file)) return {};
        alias_ = cmd->device;
        return {true, {}};
    }
    case Verb::Play:
        if (!addresses(cmd->device)) return {};
        // Positions other than the start would need the piece's tempo map; the game
        // only ever plays from the start.
        if (cmd->from && *cmd->from != 0) return {};
        midi_.play(cmd->from.has_value());
        return {true, {}};
    case Verb::Status:
        if (!addresses(cmd->device)) return {};
        if (cmd->item == u"mode") return {true, midi_.playing() ? QStringLiteral("playing") : QStringLiteral("stopped")};
        if (cmd->item == u"ready") return {true, QStringLiteral("true")};
        return {};
    case Verb::Stop:
        if (!addresses(cmd->device)) return {};
        midi_.stop();
        return {true, {}};
    case Verb::Close:
        if (cmd->all) {
            if (alias_) midi_.close();
            alias_.reset();
            if (closeAllHook_) closeAllHook_();
            return {true, {}};
        }
        if (!addresses(cmd->device)) return {};
        midi_.close();
        alias_.reset();
        return {true, {}};
    }
    return {};
}

}  // namespace tess::audio

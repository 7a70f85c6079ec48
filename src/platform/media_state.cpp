// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media_state.h"

#include "platform/audio/mci_command.h"

namespace tess {

namespace {
constexpr int kLoopFlag = 8;  // SND_LOOP
bool is(const QString& word, const char* keyword) { return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0; }
}  // namespace

QString MediaStateKeeper::mciSend(const QString& command) {
    const QString reply = inner_.mciSend(command);
    noteMci(command);
    return reply;
}

// The commands are read as the music device reads them: one piece at a time, an open
// while one is open fails, and "Close all" closes the movie too.
void MediaStateKeeper::noteMci(const QString& command) {
    const auto cmd = audio::parseMciCommand(command);
    if (!cmd) return;
    using Verb = audio::MciCommand::Verb;
    auto addressed = [&] { return state_.musicOpen() && state_.musicAlias.compare(cmd->device, Qt::CaseInsensitive) == 0; };
    switch (cmd->verb) {
    case Verb::Open:
        if (state_.musicOpen() || is(cmd->device, "all") || cmd->path.isEmpty()) return;
        state_.musicAlias = cmd->device;
        state_.musicFile = cmd->path;
        state_.musicPlaying = state_.musicFromStart = false;
        return;
    case Verb::Play:
        if (!addressed() || (cmd->from && *cmd->from != 0)) return;
        state_.musicPlaying = true;
        state_.musicFromStart = cmd->from.has_value();
        return;
    case Verb::Stop:
        if (addressed()) state_.musicPlaying = false;
        return;
    case Verb::Close:
        if (cmd->all) state_.movieFile.clear();
        if (cmd->all || addressed()) {
            state_.musicAlias.clear();
            state_.musicFile.clear();
            state_.musicPlaying = state_.musicFromStart = false;
        }
        return;
    case Verb::Status:
        return;
    }
}

void MediaStateKeeper::wave(const std::optional<QString>& path, int flags) {
    inner_.wave(path, flags);
    // Any request ends what the channel played; a looping one starts the next loop.
    state_.waveLoop = path && (flags & kLoopFlag) ? *path : QString();
}

void MediaStateKeeper::movieCommand(const QString& word) {
    inner_.movieCommand(word);
    if (is(word, "Open")) state_.movieFile = movieFileName_;
    else if (is(word, "Close")) state_.movieFile.clear();
}

void MediaStateKeeper::movieSet(const QString& property, const QString& value) {
    inner_.movieSet(property, value);
    if (is(property, "FileName")) movieFileName_ = value;
}

}  // namespace tess

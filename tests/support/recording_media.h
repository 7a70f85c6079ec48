// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The media seam as tests see it: every request is kept, in order, in the same one-line
// form the trace uses, so a test asserts the exact strings the game sends.

#include "platform/input/pad_input.h"
#include "platform/media.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tess::test {

class RecordingMedia : public Media {
public:
    QStringList requests;
    QString statusReply;  // what "Status ..." answers
    int mode = 524;
    bool ended = false;
    bool voice = false;  // what voicePlaying() answers
    std::function<void()> musicEnded;
    std::function<void()> whileMessageBoxIsUp;  // runs as the box would be on screen

    QString mciSend(const QString& command) override {
        const QString reply = command.left(6).toLower() == QLatin1String("status") ? statusReply : QString();
        requests << QStringLiteral("mci ") + command;
        return reply;
    }
    void wave(const std::optional<QString>& path, int flags) override {
        requests << QStringLiteral("wave %1 %2").arg(path ? *path : QStringLiteral("(null)")).arg(flags);
    }
    bool voicePlaying() override { return voice; }
    void movieCommand(const QString& word) override { requests << QStringLiteral("movie ") + word; }
    void movieSet(const QString& p, const QString& v) override { requests << QStringLiteral("movie %1=%2").arg(p, v); }
    int movieMode() override { return mode; }
    void setMusicEndedHandler(std::function<void()> h) override { musicEnded = std::move(h); }
    void messageBox(const QString& title, const QString& text) override {
        requests << QStringLiteral("msgbox ") + title + QLatin1Char(' ') + text;
        if (whileMessageBoxIsUp) whileMessageBoxIsUp();
    }
    void beep() override { requests << QStringLiteral("beep"); }
    void endProgram() override {
        ended = true;
        requests << QStringLiteral("end");
    }

    // The requests that start with `prefix`, e.g. "mci " or "wave ".
    QStringList only(const QString& prefix) const {
        QStringList out;
        for (const QString& r : requests)
            if (r.startsWith(prefix)) out << r;
        return out;
    }
};

// The pads as tests see them: `gamepad` is what a pad's actions reach.
class RecordingPads : public PadInput {
public:
    std::function<void(PadEvent)> gamepad;
    void setPadHandler(std::function<void(PadEvent)> h) override { gamepad = std::move(h); }
};

}  // namespace tess::test

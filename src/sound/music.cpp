// SPDX-License-Identifier: GPL-3.0-or-later
// Background music through the one MCI alias "MIDI1", its stops and its looping watch.
#include "app/main_form.h"

namespace tess {

QString MainForm::MciSend(const QString& command) {
    const QString reply = media_.mciSend(command);
    // Only a status query has an answer worth passing on.
    if (command.left(6).toLower() == QLatin1String("status")) return reply;
    return QString();
}

void MainForm::SoundBGM(const QString& name) {
    if (MidiOpen) {
        MciSend(QStringLiteral("Stop MIDI1"));
        MciSend(QStringLiteral("Close MIDI1"));
        MciSend(QStringLiteral("Close all"));
    } else {
        MciSend(QStringLiteral("Close MIDI1"));
    }
    MciSend(QStringLiteral("Open \"") + fullName(name) + QStringLiteral("\" alias MIDI1"));
    MciSend(QStringLiteral("Play MIDI1"));
}

void MainForm::SoundBGMLoop(const QString& name) {
    if (MidiOpen) StopMusic();
    MidiOpen = true;
    MciSend(QStringLiteral("Open \"") + fullName(name) + QStringLiteral("\" alias MIDI1"));
    MciSend(QStringLiteral("Play MIDI1 from 0 notify"));
}

void MainForm::StopMusic() {
    if (!MidiOpen) return;
    MciSend(QStringLiteral("Stop MIDI1"));
    MciSend(QStringLiteral("Close MIDI1"));
}

void MainForm::StopAllSound() {
    StopWave();
    StopMusic();
}

// One pass of the looping watch. It runs as its own event each time the piece under the
// alias has ended, never between the commands of a handler's stop or start.
void MainForm::BgmLoopWatch() {
    if (!MidiOpen) return;
    const QString reply = MciSend(QStringLiteral("Status MIDI1 mode"));
    if (reply.left(7).toLower() == QLatin1String("stopped")) MciSend(QStringLiteral("Play MIDI1 from 0 notify"));
}

}  // namespace tess

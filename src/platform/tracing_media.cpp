// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tracing_media.h"

#include "platform/trace.h"

namespace tess {

QString TracingMedia::mciSend(const QString& command) {
    // Unlike the other requests, the device is asked first, because the line records the reply,
    // e.g. "mci <command> -> <reply>".
    const QString reply = inner_.mciSend(command);
    traceLine(QStringLiteral("mci ") + command + QStringLiteral(" -> ") + reply);
    return reply;
}

void TracingMedia::wave(const std::optional<QString>& path, int flags) {
    // A missing path is written as "(null)", so a call with no path and flags 0 traces as "wave
    // (null) 0".
    traceLine(QStringLiteral("wave ") + (path ? *path : QStringLiteral("(null)")) + QLatin1Char(' ') +
              QString::number(flags));
    inner_.wave(path, flags);
}

void TracingMedia::movieCommand(const QString& word) {
    traceLine(QStringLiteral("movie ") + word);
    inner_.movieCommand(word);
}

void TracingMedia::movieSet(const QString& property, const QString& value) {
    traceLine(QStringLiteral("movie ") + property + QLatin1Char('=') + value);
    inner_.movieSet(property, value);
}

// Questions and handler registration go straight to the devices without a trace line.
int TracingMedia::movieMode() { return inner_.movieMode(); }

void TracingMedia::addDisplayWindow(const QString& handle, MovieDisplay* display) {
    inner_.addDisplayWindow(handle, display);
}

void TracingMedia::setMusicEndedHandler(std::function<void()> handler) {
    inner_.setMusicEndedHandler(std::move(handler));
}

void TracingMedia::messageBox(const QString& title, const QString& text) {
    QString oneLine = text;
    // Newlines in the text become spaces, so one message box is one trace line; the shell still
    // gets the text unchanged.
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    traceLine(QStringLiteral("msgbox ") + title + QLatin1Char(' ') + oneLine);
    shell_.messageBox(title, text);
}

void TracingMedia::beep() {
    traceLine(QStringLiteral("beep"));
    shell_.beep();
}

void TracingMedia::endProgram() {
    // The line is written before the shell is told, so it is in the file even if that call does
    // not come back.
    traceLine(QStringLiteral("end"));
    shell_.endProgram();
}

}  // namespace tess

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/library_messages.h"

#include "platform/trace.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <deque>
#include <mutex>

namespace tess {

namespace {

const char* qtLevel(QtMsgType type) {
    switch (type) {
    case QtDebugMsg: return "debug";
    case QtInfoMsg: return "info";
    case QtWarningMsg: return "warning";
    case QtCriticalMsg: return "critical";
    case QtFatalMsg: return "fatal";
    }
    return "message";
}

// The last few warnings, kept quiet unless a fatal error follows them: Qt explains a
// failed start ("could not connect to display") in warnings before its fatal message.
struct RecentWarnings {
    std::mutex mutex;
    std::deque<QString> lines;
};

RecentWarnings& recentWarnings() {
    static RecentWarnings r;
    return r;
}

void toTerminal(const QString& text) {
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void qtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    if (traceEnabled()) traceLine(QStringLiteral("qt %1: %2").arg(QLatin1String(qtLevel(type)), message.trimmed()));
    const QString formatted = qFormatLogMessage(type, context, message);
    RecentWarnings& recent = recentWarnings();
    std::lock_guard lock(recent.mutex);
    switch (type) {
    case QtWarningMsg:
        recent.lines.push_back(formatted);
        if (recent.lines.size() > 4) recent.lines.pop_front();
        break;
    case QtFatalMsg:
        // The program ends: Qt aborts after the handler returns. Say why, as any Qt
        // program would.
        for (const QString& line : recent.lines) toTerminal(line);
        recent.lines.clear();
        toTerminal(formatted);
        break;
    case QtCriticalMsg:
        toTerminal(formatted);
        break;
    default:
        break;
    }
}

}  // namespace

void routeQtMessages() {
    qInstallMessageHandler(qtMessage);
}

}  // namespace tess

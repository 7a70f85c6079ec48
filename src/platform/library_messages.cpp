#include "platform/library_messages.h"

#include "platform/trace.h"

#include <QString>
#include <QtGlobal>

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

void qtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // A fatal message still ends the program: Qt aborts after the handler returns.
    if (type == QtDebugMsg || type == QtInfoMsg || !traceEnabled()) return;
    traceLine(QStringLiteral("qt %1: %2").arg(QLatin1String(qtLevel(type)), message.trimmed()));
}

}  // namespace

void routeQtMessages() {
    qInstallMessageHandler(qtMessage);
}

}  // namespace tess

#include "platform/library_messages.h"

#include "platform/trace.h"

#include <QString>
#include <QtGlobal>
#include <SDL.h>
#include <fluidsynth.h>
#include <glib.h>

#include <cstring>

#include <mutex>

namespace tess {

namespace {

void traceFrom(const char* library, const char* level, const QString& message) {
    if (!traceEnabled()) return;
    traceLine(QStringLiteral("%1 %2: %3").arg(QLatin1String(library), QLatin1String(level), message.trimmed()));
}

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
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    traceFrom("qt", qtLevel(type), message);
}

void fluidMessage(int level, const char* message, void*) {
    // Its information and debugging chatter (a line for every sample it unloads) is
    // dropped even when tracing.
    if (level != FLUID_PANIC && level != FLUID_ERR && level != FLUID_WARN) return;
    const char* name = level == FLUID_PANIC ? "panic" : level == FLUID_ERR ? "error" : "warning";
    traceFrom("fluidsynth", name, QString::fromUtf8(message ? message : ""));
}

void glibMessage(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
    if (!(level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING))) return;
    const char* name = (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL)) ? "critical"
                       : (level & G_LOG_LEVEL_WARNING)                      ? "warning"
                                                                            : "info";
    const QString text = QString::fromUtf8(message ? message : "");
    traceFrom("glib", name, domain && *domain ? QString::fromUtf8(domain) + QStringLiteral(": ") + text : text);
}

GLogWriterOutput glibStructured(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
    const char* domain = nullptr;
    const char* message = nullptr;
    for (gsize i = 0; i < count; ++i) {
        if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0) domain = static_cast<const char*>(fields[i].value);
        if (std::strcmp(fields[i].key, "MESSAGE") == 0) message = static_cast<const char*>(fields[i].value);
    }
    glibMessage(domain, level, message, nullptr);
    return G_LOG_WRITER_HANDLED;
}

void sdlMessage(void*, int, SDL_LogPriority priority, const char* message) {
    if (priority < SDL_LOG_PRIORITY_WARN) return;
    const char* name = priority >= SDL_LOG_PRIORITY_ERROR ? "error" : "warning";
    traceFrom("sdl", name, QString::fromUtf8(message ? message : ""));
}

}  // namespace

void routeFluidSynthLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, fluidMessage, nullptr);
        // What FluidSynth's SoundFont readers (libinstpatch) report goes through GLib's
        // log: "ipatch_container_init_iter: assertion ... failed" for a damaged font.
        g_log_set_default_handler(glibMessage, nullptr);
    });
}

void routeLibraryMessages() {
    qInstallMessageHandler(qtMessage);
    routeFluidSynthLog();
    // Structured GLib messages too; the writer can be set only once, so only here.
    g_log_set_writer_func(glibStructured, nullptr, nullptr);
    SDL_LogSetOutputFunction(sdlMessage, nullptr);
}

}  // namespace tess

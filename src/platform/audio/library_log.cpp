#include "platform/audio/library_log.h"

#include "platform/trace.h"

#include <QString>
#include <SDL.h>
#include <fluidsynth.h>
#include <glib.h>

#include <cstring>
#include <mutex>

namespace tess::audio {

namespace {

void traceFrom(const char* library, const char* level, const QString& message) {
    if (!traceEnabled()) return;
    traceLine(QStringLiteral("%1 %2: %3").arg(QLatin1String(library), QLatin1String(level), message.trimmed()));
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
    const char* name = (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL)) ? "critical" : "warning";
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
    traceFrom("sdl", priority >= SDL_LOG_PRIORITY_ERROR ? "error" : "warning", QString::fromUtf8(message ? message : ""));
}

}  // namespace

void routeFluidSynthLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, fluidMessage, nullptr);
        // A damaged SoundFont makes libinstpatch report through GLib:
        // "ipatch_container_init_iter: assertion ... failed".
        g_log_set_default_handler(glibMessage, nullptr);
        g_log_set_writer_func(glibStructured, nullptr, nullptr);
    });
}

void routeSdlLog() {
    static std::once_flag once;
    std::call_once(once, [] { SDL_LogSetOutputFunction(sdlMessage, nullptr); });
}

}  // namespace tess::audio

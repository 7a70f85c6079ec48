// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/library_log.h"

#include "platform/trace.h"

#include <QString>
#include <SDL.h>
#include <fluidsynth.h>
#include <glib.h>

#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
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

// ALSA, which SDL opens for the sound card, prints its configuration errors (no card,
// no such device) straight to the terminal unless given a handler of its own.
extern "C" void alsaMessage(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    if (!traceEnabled()) return;
    va_list args;
    va_start(args, fmt);
    const QString text = QString::vasprintf(fmt, args);
    va_end(args);
    traceFrom("alsa", "error",
              QStringLiteral("%1:%2 %3: %4%5")
                  .arg(QLatin1String(file ? file : ""))
                  .arg(line)
                  .arg(QLatin1String(function ? function : ""), text,
                       err ? QStringLiteral(" (%1)").arg(err) : QString()));
}

void routeAlsaLog() {
    // SDL loads the library itself when it looks for a card; loading it first (if it is
    // there at all) lets the handler be set before SDL's first call.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(alsaMessage);
    // The library stays loaded: the handler must outlive every use of it.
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
        // GLib takes one writer per process and aborts on a second: a process that holds
        // this code twice (a test that also loads the built plugin) routes it once. GLib's
        // table of names is the process's own, whichever copy asks.
        if (g_quark_try_string("tessaroon-routes-glib-log") != 0) return;
        g_quark_from_static_string("tessaroon-routes-glib-log");
        g_log_set_default_handler(glibMessage, nullptr);
        g_log_set_writer_func(glibStructured, nullptr, nullptr);
    });
}

void routeSdlLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        SDL_LogSetOutputFunction(sdlMessage, nullptr);
        routeAlsaLog();
    });
}

}  // namespace tess::audio

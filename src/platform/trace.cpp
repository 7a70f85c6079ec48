// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/trace.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace tess {
namespace {

// Holds the trace file, opened for appending from TESSAROON_TRACE when it is set and non-empty;
// the mutex keeps lines written from several threads from interleaving.
struct TraceFile {
    std::FILE* file = nullptr;
    std::mutex mutex;
    TraceFile() {
        if (const char* path = std::getenv("TESSAROON_TRACE"); path && *path)
            file = std::fopen(path, "ab");
    }
    ~TraceFile() {
        if (file) std::fclose(file);
    }
};

TraceFile& traceFile() {
    // Built on first use; the file is closed by the destructor when the program exits.
    static TraceFile t;
    return t;
}

std::atomic<TraceWriter> forwardTo{nullptr};
std::atomic<void*> forwardContext{nullptr};

}  // namespace

void writeTraceThrough(TraceWriter writer, void* context) {
    // The context is stored before the writer, so a thread that loads the new writer also finds
    // its context.
    forwardContext.store(context);
    forwardTo.store(writer);
}

bool traceEnabled() {
    // A forwarded trace counts as enabled even when no file of its own was opened.
    if (forwardTo.load()) return true;
    return traceFile().file != nullptr;
}

void traceLine(const QString& line) {
    if (const TraceWriter writer = forwardTo.load()) {
        // Forwarded lines skip the local mutex; keeping them apart is up to the writer.
        writer(forwardContext.load(), line.toUtf8().constData());
        return;
    }
    TraceFile& t = traceFile();
    if (!t.file) return;
    const QByteArray bytes = line.toUtf8();
    std::lock_guard lock(t.mutex);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), t.file);
    std::fputc('\n', t.file);
    // Each line is flushed at once, so the file holds every request made up to that point.
    std::fflush(t.file);
}

}  // namespace tess

// SPDX-License-Identifier: GPL-3.0-or-later
#include "comforts/speech.h"

#include <libspeechd.h>

#include <cstdlib>

namespace tess {

namespace {
SPDConnection* spd(void* connection) { return static_cast<SPDConnection*>(connection); }
}  // namespace

Speech::~Speech() { disconnect(); }

bool Speech::connect() {
    if (connection_) return true;
    char* error = nullptr;
    // The address from SPEECHD_ADDRESS, else the user's own service, started if need be.
    connection_ = spd_open2("tessaroon", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
    if (!connection_) {
        error_ = error ? QString::fromUtf8(error) : QStringLiteral("speech-dispatcher did not answer");
        std::free(error);
        return false;
    }
    std::free(error);
    if (spd_set_language(spd(connection_), "ja") != 0) {
        error_ = QStringLiteral("speech-dispatcher refused the language");
        disconnect();
        return false;
    }
    error_.clear();
    return true;
}

void Speech::disconnect() {
    if (!connection_) return;
    spd_close(spd(connection_));
    connection_ = nullptr;
}

void Speech::say(const QString& text) {
    if (!connection_ || text.trimmed().isEmpty()) return;
    spd_cancel(spd(connection_));
    if (spd_say(spd(connection_), SPD_TEXT, text.toUtf8().constData()) < 0) {
        // The service went away: nothing more is said until it is turned on again.
        error_ = QStringLiteral("speech-dispatcher stopped answering");
        disconnect();
    }
}

void Speech::cancel() {
    if (connection_) spd_cancel(spd(connection_));
}

}  // namespace tess

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The demo's music: small General MIDI pieces written as standard MIDI files.

#include <QString>
#include <QStringList>

namespace demo {

// Writes midi/<title>.mid for the title theme and the scenario pieces; returns the
// titles in the order of the music room (the title theme first).
QStringList writeMusic(const QString& root);

}  // namespace demo

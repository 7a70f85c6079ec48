// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The demo's effects and voice lines: 16-bit mono 22050 Hz PCM waves, synthesised here.

#include <QString>

namespace demo {

// se/door.wav, se/nami.wav, se/chime.wav (seamless loop), se/fue.wav and
// voice/talmo1.wav ... voice/talmo3.wav.
void writeSounds(const QString& root);

}  // namespace demo

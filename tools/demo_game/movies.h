// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The demo's movies: small AVI files in the codecs of the time (Cinepak, MS Video 1)
// with PCM sound.

#include <QString>
#include <QStringList>

namespace demo {

// Writes avi/<title>.AVI for each movie; returns the titles in the order of the movie room.
QStringList writeMovies(const QString& root);

}  // namespace demo

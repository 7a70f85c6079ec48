#pragma once
// The demo's movies: small Motion-JPEG AVI files.

#include <QString>
#include <QStringList>

namespace demo {

// Writes avi/<title>.AVI for each movie; returns the titles in the order of the movie room.
QStringList writeMovies(const QString& root);

}  // namespace demo

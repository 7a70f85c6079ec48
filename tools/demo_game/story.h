// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The demo story ("datafile"), the small record files and the three room lists.

#include <QString>
#include <QStringList>

namespace demo {

// Number of event pictures the demo ships (data\001.jpg ... data\040.jpg): the story's
// 24 and the album after its ending, enough for three pages of the gallery.
constexpr int kPictureCount = 40;

// The scenario as the player reads it, one entry per line, in UTF-8.
QStringList storyLines();

// "datafile": the story in Shift-JIS with CR LF line ends.
void writeStory(const QString& root);

// cgmode.dat, endlist.dat and state.dat as a fresh installation has them.
void writeRecords(const QString& root);

// list.dat, Scenelist.dat and animelist.dat.
void writeLists(const QString& root, const QStringList& musicTitles, const QStringList& movieTitles);

// Reads the written game back and throws when the story refers to something missing,
// leaves out a command letter, breaks a choice block or overfills a page.
void checkGame(const QString& root);

}  // namespace demo

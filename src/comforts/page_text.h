// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A page's text as a reader's tools want it (a dictionary that reads the clipboard, a
// pipe into a learner's own program): the script's lines as they are, without the
// window's CR LF and without its wrapping.

#include <QString>
#include <QStringList>

namespace tess {

// The page's lines joined by LF, the empty lines at its end left out.
QString pageForTools(const QString& page);

// The page as one line: its lines joined as the sentence runs on, with a space only
// between two lines of Latin text (a translation) that meet between two words: never
// between lines of Japanese.
QString pageAsOneLine(const QString& page);

// A choice's captions, one per line.
QString captionsForTools(const QStringList& captions);

}  // namespace tess

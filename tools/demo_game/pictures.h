// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every picture of the demo game, drawn with QPainter.

#include <QString>

namespace demo {

// data\001.jpg ... data\040.jpg with their thumbnails, the two "not yet seen"
// placeholders and the loading picture.
void writeEventPictures(const QString& root);

// The maker logo shown first, the notice screen and the title picture.
void writeScreens(const QString& root);

// The 211 x 26 bitmaps of the title column and of the load menu.
void writeButtons(const QString& root);
// The same buttons in English, for the demo's English translation.
void writeEnglishButtons(const QString& root);

}  // namespace demo

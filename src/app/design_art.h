// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures stored with the window: drawn by the program itself, so the window looks
// finished even where the game folder has no file of its own to stand in.

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QString>

namespace tess::art {

QImage titlePicture();                        // 640 x 480, the off-screen buffers' start picture
QImage titleButton(const QString& caption);   // 211 x 26
QImage questionMarks();                       // 211 x 26, the locked extras look

enum class Glyph { Advance, Choice, Back, Next, Previous, Play, Stop };
QImage buttonIcon(Glyph glyph, QSize size);   // the small buttons of the bottom row

QCursor advancePointer();
QCursor choicePointer();
QIcon windowIcon();
QImage windowIconImage();                     // 32 x 32

// The Japanese Gothic the texts are set in, at a fixed pixel size.
QFont gothicFont(int pixelSize);

}  // namespace tess::art

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's text labels: a caption laid out as a Japanese label lays it out, where the
// ideographic space (U+3000) is a full-width character like any other. The game's texts
// rely on runs of them to push a signature or a title to the right and onto a later
// line; Qt's line breaking would treat them as white space that hangs, unseen and
// without width, at the end of a line.

#include <QLabel>

namespace tess {

class JapaneseLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tess

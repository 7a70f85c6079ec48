// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's text labels: a caption laid out as a Japanese label lays it out, where the
// ideographic space (U+3000) is a full-width character like any other. The game's texts
// rely on runs of them to push a signature or a title to the right and onto a later
// line; Qt's line breaking would treat them as white space that hangs, unseen and
// without width, at the end of a line.

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QList>

namespace tess {

class JapaneseLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // Lines shown in place of the label's text (the page in another language), each in
    // its own font and colour (an invalid colour: the label's), from the top left down.
    // They stand for the text the label holds now: once it is given another text, it
    // shows that text again. An empty list shows the label's own text.
    struct ShownLine {
        QString text;
        QFont font;
        QColor colour;
    };
    void showLines(QList<ShownLine> lines);
    bool showsOtherLines() const;
    const QList<ShownLine>& otherLines() const { return lines_; }
    // What the label shows: its text, or the lines shown in its place (one a line).
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintLines();
    QList<ShownLine> lines_;
    QString linesFor_;  // the text the lines stand for
};

}  // namespace tess

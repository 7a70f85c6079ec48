// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/japanese_label.h"

#include <QPainter>
#include <QStyleOption>
#include <QTextLayout>
#include <cmath>

namespace tess {

namespace {

constexpr QChar kIdeographicSpace(0x3000);
// What an ideographic space stands as while the text is laid out: an ideograph is no
// white space to Qt, may break before and after like any full-width character, and is
// one em wide in every Japanese face, as the ideographic space is. It is laid out but
// drawn in no colour, so the space still shows as a space.
constexpr QChar kWideStandIn(0x4E00);

}  // namespace

void JapaneseLabel::showLines(QList<ShownLine> lines) {
    lines_ = std::move(lines);
    linesFor_ = text();
    update();
}

bool JapaneseLabel::showsOtherLines() const { return !lines_.isEmpty() && linesFor_ == text(); }

QString JapaneseLabel::shownText() const {
    if (!showsOtherLines()) return text();
    QStringList shown;
    for (const ShownLine& line : lines_) shown << line.text;
    return shown.join(QLatin1Char('\n'));
}

// Each line from the top left, wrapped at the label's width only if it must be (a
// Latin line comes already wrapped; a Japanese one breaks as the window's text does),
// none begun below the bottom.
void JapaneseLabel::paintLines() {
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    QStyleOption opt;
    opt.initFrom(this);
    const QBrush own = opt.palette.brush(foregroundRole());
    painter.setClipRect(area, Qt::IntersectClip);
    qreal y = 0;
    for (const ShownLine& shown : std::as_const(lines_)) {
        if (y >= area.height()) break;
        QString laid = shown.text;
        laid.replace(kIdeographicSpace, kWideStandIn);
        QTextLayout layout(laid, shown.font);
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTextDirection(Qt::LeftToRight);
        layout.setTextOption(option);
        QList<QTextLayout::FormatRange> formats;
        for (qsizetype i = 0; i < shown.text.size(); ++i) {
            if (shown.text[i] != kIdeographicSpace) continue;
            QTextLayout::FormatRange run;
            run.start = int(i);
            run.length = 1;
            run.format.setForeground(Qt::transparent);
            formats.append(run);
        }
        layout.setFormats(formats);
        const qreal leading = QFontMetricsF(shown.font).leading();
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(qMax<qreal>(0, area.width()));
            line.setPosition(QPointF(0, std::ceil(y)));
            y = std::ceil(y) + line.height() + leading;
        }
        layout.endLayout();
        painter.setPen(QPen(shown.colour.isValid() ? QBrush(shown.colour) : own, painter.pen().widthF()));
        layout.draw(&painter, area.topLeft());
    }
}

void JapaneseLabel::paintEvent(QPaintEvent* event) {
    if (showsOtherLines()) {
        paintLines();
        return;
    }
    // A one-line caption wider than its label (a choice's) ends at a whole character with
    // an ellipsis, instead of a character cut through at the label's edge. What fits is
    // drawn as Qt draws it.
    if (!wordWrap() && isEnabled() && !text().contains(u'\n') && !text().isRightToLeft()) {
        const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        if (fontMetrics().horizontalAdvance(text()) > area.width()) {
            QPainter painter(this);
            drawFrame(&painter);
            QStyleOption opt;
            opt.initFrom(this);
            painter.setPen(QPen(opt.palette.brush(foregroundRole()), painter.pen().widthF()));
            painter.drawText(area, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
            return;
        }
    }
    // Without ideographic spaces, or on one line that never wraps, Qt's own layout is the
    // one wanted. The game's labels wrap from the top left; any other look is left to Qt.
    const Qt::Alignment placed = alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask);
    if (!wordWrap() || !isEnabled() || !text().contains(kIdeographicSpace) || text().isRightToLeft() ||
        placed != (Qt::AlignLeft | Qt::AlignTop)) {
        QLabel::paintEvent(event);
        return;
    }

    QPainter painter(this);
    drawFrame(&painter);
    // The rectangle QLabel gives its text: inside the frame, the margin and the indent.
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int inset = indent();
    if (inset < 0 && frameWidth()) inset = fontMetrics().horizontalAdvance(u'x') / 2 - margin();
    if (inset > 0) area.adjust(inset, inset, 0, 0);

    // The text as Qt's label drawing prepares it (a carriage return is a blank, a line
    // feed a line separator, tabs are expanded), with the spaces standing in.
    QString laid = text();
    QList<QTextLayout::FormatRange> unseen;
    for (qsizetype i = 0; i < laid.size(); ++i) {
        QChar& c = laid[i];
        if (c == u'\r') {
            c = u' ';
        } else if (c == u'\n') {
            c = QChar::LineSeparator;
        } else if (c == kIdeographicSpace) {
            c = kWideStandIn;
            if (!unseen.isEmpty() && unseen.last().start + unseen.last().length == i) {
                ++unseen.last().length;
            } else {
                QTextLayout::FormatRange run;
                run.start = int(i);
                run.length = 1;
                run.format.setForeground(Qt::transparent);
                unseen.append(run);
            }
        }
    }

    // Lines as Qt's label drawing places them: each on a whole pixel, the leading between
    // them, none begun below the bottom.
    QTextLayout layout(laid, painter.font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(Qt::LeftToRight);
    // Qt's label drawing sets its tab stops eight x widths apart, in whole pixels.
    option.setTabStopDistance(QFontMetrics(painter.font()).horizontalAdvance(QString(8, u'x')));
    layout.setTextOption(option);
    layout.setFormats(unseen);
    const qreal leading = QFontMetricsF(painter.font()).leading();
    qreal height = -leading;
    qreal width = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(qMax<qreal>(0, area.width()));
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.height();
        width = qMax(width, line.naturalTextWidth());
        if (height >= area.height()) break;
    }
    layout.endLayout();

    QStyleOption opt;
    opt.initFrom(this);
    painter.setPen(QPen(opt.palette.brush(foregroundRole()), painter.pen().widthF()));
    if (!QRectF(area).contains(QRectF(area.x(), area.y(), width, height))) painter.setClipRect(area, Qt::IntersectClip);
    for (int i = 0; i < layout.lineCount(); ++i) layout.lineAt(i).draw(&painter, area.topLeft());
}

}  // namespace tess

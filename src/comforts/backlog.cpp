// SPDX-License-Identifier: GPL-3.0-or-later
#include "comforts/backlog.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QWheelEvent>

namespace tess {

namespace {
// Strips any run of trailing \n and \r in any mix, so "a\r\n\n" becomes "a". Line ends inside the
// text stay.
QString withoutLastLineEnds(QString text) {
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
    return text;
}
}  // namespace

void Backlog::push(Entry entry) {
    // What lay ahead of a page stepped back to is gone once the story reads on.
    while (int(entries_.size()) > current_ + 1) entries_.pop_back();
    entries_.push_back(std::move(entry));
    // The oldest entries fall off past kPages. dropped_ counts them so that number() and index()
    // keep each surviving entry's number stable.
    while (entries_.size() > std::size_t(kPages)) {
        entries_.pop_front();
        ++dropped_;
    }
    current_ = int(entries_.size()) - 1;
}

void Backlog::passed(const QString& text, const std::vector<std::uint64_t>& lines) {
    const QString shown = withoutLastLineEnds(text);
    // Blank or whitespace-only passed pages are not kept. A passed page carries no PageState, so
    // nothing can return to it.
    if (shown.trimmed().isEmpty()) return;
    push(Entry{shown, QString(), std::nullopt, lines});
}

void Backlog::waiting(const PageState& page) {
    // A waiting page is pushed even when its text is empty, because it holds the PageState a
    // return needs.
    push(Entry{withoutLastLineEnds(page.pageText), QString(), page, page.lineOffsets});
}

void Backlog::chose(const QString& caption, std::uint64_t offset) {
    // This does nothing before the first page. A second choice at the same page overwrites the
    // first caption and offset.
    if (current_ < 0) return;
    entries_[std::size_t(current_)].chosen = caption;
    entries_[std::size_t(current_)].chosenOffset = offset;
}

void Backlog::clear() {
    entries_.clear();
    current_ = -1;
    dropped_ = 0;
}

int Backlog::before(int from) const {
    // `from` is clamped to the size and the search runs backward for an entry with a PageState.
    // With entries [waited, passed, passed], before(2) gives 0.
    for (int i = std::min(from, int(entries_.size())) - 1; i >= 0; --i)
        if (entries_[std::size_t(i)].page) return i;
    return -1;
}

int Backlog::returnable(int index) const {
    // The search runs forward from `index`, clamped at 0, and never past the page on screen.
    for (int i = std::max(index, 0); i <= current_; ++i)
        if (entries_[std::size_t(i)].page) return i;
    return -1;
}

// ---- the view ----

BacklogView::BacklogView(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    // No text interaction, so clicks and keys reach the overrides below instead of selecting text.
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // Undo is off because open() replaces the whole text each time.
    document()->setUndoRedoEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, QColor(0, 0, 0, 215));
    pal.setColor(QPalette::Text, QColor(255, 90, 90));
    setPalette(pal);
    setAutoFillBackground(true);
    document()->setDocumentMargin(16);
    // Mouse tracking lets mouseMoveEvent move the frame on hover without a button held.
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::PointingHandCursor);
    hide();
}

void BacklogView::open(const Backlog& backlog, const EntryText& textOf, const EntryText& chosenOf) {
    shown_.clear();
    framed_ = -1;
    QStringList lines;
    int block = 0;
    // Only entries up to the page on screen are shown. Pages ahead of a step back stay hidden.
    for (int i = 0; i <= backlog.current(); ++i) {
        const Backlog::Entry& entry = backlog.entries()[std::size_t(i)];
        QStringList own;
        const QString text = textOf ? withoutLastLineEnds(textOf(entry)) : entry.text;
        // CRLF is made LF before splitting so each script line is one text block, which the block
        // ranges in shown_ rely on.
        if (!text.isEmpty()) own = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
        const bool voice = !entry.voice().isEmpty();
        if (voice) {
            // A voiced entry with no text still gets one line to carry the mark.
            if (own.isEmpty()) own << QString();
            own[0].prepend(QString(kVoiceMark) + QLatin1Char(' '));
        }
        if (!entry.chosen.isEmpty()) own << QStringLiteral("　→ ") + (chosenOf ? chosenOf(entry) : entry.chosen);
        // Empty entries get no Shown, so they can never be framed or clicked.
        if (own.isEmpty()) continue;
        if (!lines.isEmpty()) {
            lines << QString();  // a blank line between two pages
            ++block;
        }
        // Blocks are counted as lines are added. An entry of two lines takes blocks 0–1. A next
        // entry of one line plus a choice has blank block 2 and takes blocks 3–4.
        shown_.push_back(Shown{i, block, block + int(own.size()) - 1, voice});
        block += int(own.size());
        lines << own;
    }
    setPlainText(lines.join(QLatin1Char('\n')));
    show();
    raise();
    setFocus();
    if (!shown_.empty()) frame(shown_.back().entry);
    // Framing may scroll to the newest page's first line, so the view is then pushed to the very
    // bottom.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

const BacklogView::Shown* BacklogView::shownOf(int entry) const {
    for (const Shown& s : shown_)
        if (s.entry == entry) return &s;
    return nullptr;
}

// An entry that is not shown leaves the frame where it was.
void BacklogView::frame(int entry) {
    const Shown* s = shownOf(entry);
    if (!s) return;
    // The page's lines are tinted as blocks: a line the view wraps is tinted over every
    // screen line it takes, not only its first.
    const auto tint = [this](const Shown& page, bool on) {
        for (int b = page.firstBlock; b <= page.lastBlock; ++b) {
            QTextCursor line(document()->findBlockByNumber(b));
            QTextBlockFormat format = line.blockFormat();
            if (on) format.setBackground(QColor(255, 255, 255, 48));
            else format.clearBackground();
            line.setBlockFormat(format);
        }
    };
    if (const Shown* before = shownOf(framed_)) tint(*before, false);
    framed_ = entry;
    tint(*s, true);
    // The whole page in view, its first line first when it does not fit.
    QTextCursor last(document()->findBlockByNumber(s->lastBlock));
    // The last line is brought into view first and then the first line, so a page taller than the
    // viewport ends with its top showing.
    setTextCursor(last);
    ensureCursorVisible();
    setTextCursor(QTextCursor(document()->findBlockByNumber(s->firstBlock)));
    ensureCursorVisible();
}

int BacklogView::entryAt(QPoint at, bool* onVoice) const {
    // cursorForPosition gives the nearest block. A point on a blank separator line lies in no
    // range and gives -1.
    const QTextCursor cursor = cursorForPosition(at);
    const int block = cursor.blockNumber();
    for (const Shown& s : shown_) {
        if (block < s.firstBlock || block > s.lastBlock) continue;
        if (onVoice) {
            // The mark is the first character of the page's first line.
            const QRect markRect = cursorRect(QTextCursor(document()->findBlockByNumber(s.firstBlock)));
            *onVoice = s.voice && block == s.firstBlock && at.x() < markRect.left() + 2 * fontMetrics().height() &&
                       at.y() >= markRect.top() && at.y() < markRect.bottom() + 1;
        }
        return s.entry;
    }
    return -1;
}

void BacklogView::step(int by) {
    if (shown_.empty()) return;
    // If the framed entry is not found, stepping starts from the newest. The clamp keeps the frame
    // at the ends, so step(-1) on the oldest stays put.
    int at = int(shown_.size()) - 1;
    for (std::size_t i = 0; i < shown_.size(); ++i)
        if (shown_[i].entry == framed_) at = int(i);
    at = std::clamp(at + by, 0, int(shown_.size()) - 1);
    frame(shown_[std::size_t(at)].entry);
}

void BacklogView::turnPage(int by) {
    // This uses the scroll bar's page step only; the frame does not move.
    verticalScrollBar()->triggerAction(by < 0 ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderPageStepAdd);
}

void BacklogView::returnToFramed() {
    if (framed_ >= 0) emit returnRequested(framed_);
}

void BacklogView::playFramed() {
    // Nothing is emitted unless the framed entry has a voice.
    if (const Shown* s = shownOf(framed_); s && s->voice) emit voiceRequested(framed_);
}

void BacklogView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Backspace:
        leave();
        return;
    case Qt::Key_Up:
        step(-1);
        return;
    case Qt::Key_Down:
        step(+1);
        return;
    case Qt::Key_Home:
        if (!shown_.empty()) frame(shown_.front().entry);
        return;
    case Qt::Key_End:
        if (!shown_.empty()) frame(shown_.back().entry);
        return;
    case Qt::Key_PageUp:
        turnPage(-1);
        return;
    case Qt::Key_PageDown:
        turnPage(+1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        returnToFramed();
        return;
    case Qt::Key_Space:
        playFramed();
        return;
    default:
        // Unlisted keys are accepted and the base handler is never called, so they neither scroll
        // the view nor reach the parent.
        event->accept();  // nothing reaches the game under the backlog
    }
}

void BacklogView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // A press is always accepted. A right click closes the view, and other non-left buttons do
    // nothing.
    if (event->button() == Qt::RightButton) {
        emit closeRequested();
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    bool onVoice = false;
    const int entry = entryAt(event->position().toPoint(), &onVoice);
    if (entry < 0) return;
    frame(entry);
    // A left click on the mark replays the voice. Anywhere else on a page, it returns to that
    // page.
    if (onVoice) emit voiceRequested(entry);
    else emit returnRequested(entry);
}

void BacklogView::mouseMoveEvent(QMouseEvent* event) {
    const int entry = entryAt(event->position().toPoint());
    if (entry >= 0 && entry != framed_) {
        // The frame follows the pointer without scrolling under it.
        const int keep = verticalScrollBar()->value();
        frame(entry);
        verticalScrollBar()->setValue(keep);
    }
    event->accept();
}

void BacklogView::wheelEvent(QWheelEvent* event) {
    QScrollBar* bar = verticalScrollBar();
    // Turned toward the reader at the newest page: back to the game.
    if (event->angleDelta().y() < 0 && bar->value() >= bar->maximum()) {
        emit closeRequested();
        event->accept();
        return;
    }
    QPlainTextEdit::wheelEvent(event);
    event->accept();
}

}  // namespace tess

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The backlog: the last pages read, each with what it takes to return to it, and the
// view that shows them over the game until the reader closes it or returns to one.

#include "scenario/rollback.h"

#include <QPlainTextEdit>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace tess {

class Backlog {
public:
    static constexpr int kPages = 200;

    struct Entry {
        QString text;    // without its last line ends
        QString chosen;  // the caption taken at this page's choice
        std::optional<PageState> page;  // none for a page the story read on from at once
        std::vector<std::uint64_t> lines;  // where the text's lines start in the script
        std::uint64_t chosenOffset = 0;    // and the caption taken
        QString voice() const { return page ? page->voice : QString(); }
    };

    // A page the story read through without waiting.
    void passed(const QString& text, const std::vector<std::uint64_t>& lines = {});
    // The page the story now waits on. What came after the page on screen (pages left
    // by a step back) is dropped: the story goes on from here.
    void waiting(const PageState& page);
    // The caption taken at the page on screen.
    void chose(const QString& caption, std::uint64_t offset = 0);
    void clear();

    const std::deque<Entry>& entries() const { return entries_; }
    // The page on screen; -1 before the first.
    int current() const { return current_; }
    // The page a step back from `from` returns to; -1 when there is none.
    int before(int from) const;
    // The page a return to `index` brings back: it, or the next one the story waited on.
    int returnable(int index) const;
    // An entry's number, which stays its own while older entries are dropped; and the
    // entry of a number again (-1 when it is dropped).
    long long number(int index) const { return dropped_ + index; }
    int index(long long number) const {
        const long long i = number - dropped_;
        return i >= 0 && i < static_cast<long long>(entries_.size()) ? int(i) : -1;
    }
    // Brings the page on screen to `index` (a step back or a return).
    void moveTo(int index) { current_ = index; }

private:
    void push(Entry entry);
    std::deque<Entry> entries_;
    int current_ = -1;
    long long dropped_ = 0;  // entries dropped from the front since the last clear
};

// The pages up to the one on screen, oldest first, scrolled to the newest when opened.
// A frame marks one page: the arrows move it, Enter or a click returns to its page, and
// a voice's mark (or Space) plays the page's voice again. Escape, a right click or
// turning the wheel on past the newest page close it.
class BacklogView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit BacklogView(QWidget* parent);
    // Each entry's text and chosen caption as `textOf` and `chosenOf` give them (in the
    // language read); as the backlog holds them without.
    using EntryText = std::function<QString(const Backlog::Entry&)>;
    void open(const Backlog& backlog, const EntryText& textOf = {}, const EntryText& chosenOf = {});
    // The entry the frame is on; -1 when none.
    int framed() const { return framed_; }
    void frame(int entry);
    // The entry shown at a point of the viewport, and whether the point is on its voice's
    // mark; -1 when none is there.
    int entryAt(QPoint at, bool* onVoice = nullptr) const;
    // What its keys do, for a gamepad too: the frame a page on, the view a screen on, a
    // return to the framed page, and closing.
    void step(int by);
    void turnPage(int by);
    void returnToFramed();
    void playFramed();
    void leave() { emit closeRequested(); }

    static constexpr QChar kVoiceMark = QChar(0x266A);  // ♪

signals:
    void closeRequested();
    void returnRequested(int entry);
    void voiceRequested(int entry);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Shown {
        int entry;
        int firstBlock;
        int lastBlock;
        bool voice;
    };
    std::vector<Shown> shown_;  // the entries with something to show, in order
    int framed_ = -1;
    const Shown* shownOf(int entry) const;
};

}  // namespace tess

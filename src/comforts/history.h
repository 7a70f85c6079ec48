// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reading history: the backlog of the last pages and its view, the step back a page,
// and the read record that tells a page read before. (What a page is made of, and how
// the story is brought back to it, is the scenario's rollback.)

#include "comforts/actions.h"
#include "comforts/backlog.h"
#include "platform/read_record.h"

#include <QObject>
#include <QStringList>

namespace tess {

class Comforts;
class MainForm;

class History : public QObject {
public:
    // `read` keeps which pages were read (in memory only when none is given).
    History(MainForm& form, Comforts& comforts, ReadRecord* read);

    const Backlog& backlog() const { return backlog_; }
    // The page on screen, as the backlog keeps it; none before the first.
    const PageState* currentPage() const;
    // Whether the page on screen had been read before it was shown.
    bool pageWasRead() const { return pageWasRead_; }
    const ReadRecord& readRecord() const { return *read_; }

    // One page back, or back to a page of the backlog; false when there is none.
    bool stepBack();
    bool returnTo(int entry);
    bool restore(int entry);

    bool backlogOpen() const;
    void openBacklog();
    void closeBacklog();
    // An action while the backlog is open (a pad's: the keys reach the view itself).
    void actInBacklog(ReaderAction action);

    // The story showed a page, and waits on one.
    void pageShown(const QString& text);
    void pageWaiting();
    void storyStarted();

private:
    MainForm& form_;
    Comforts& comforts_;
    ReadRecord ownRead_;
    ReadRecord* read_ = nullptr;
    bool pageWasRead_ = false;
    QStringList pending_;  // pages reported since the story last waited
    std::vector<std::vector<std::uint64_t>> pendingLines_;  // and where their lines start
    Backlog backlog_;
    BacklogView* backlogView_ = nullptr;
};

}  // namespace tess

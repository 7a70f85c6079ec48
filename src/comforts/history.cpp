// SPDX-License-Identifier: GPL-3.0-or-later
#include "comforts/history.h"

#include "app/main_form.h"
#include "comforts/comforts.h"

#include <QApplication>
#include <algorithm>

namespace tess {

History::History(MainForm& form, Comforts& comforts, ReadRecord* read)
    : form_(form), comforts_(comforts), read_(read ? read : &ownRead_) {
    backlogView_ = new BacklogView(form_.Client);
    backlogView_->setGeometry(form_.Client->rect());
    backlogView_->setFont(form_.Label1->font());
    connect(backlogView_, &BacklogView::closeRequested, this, &History::closeBacklog);
    connect(backlogView_, &BacklogView::returnRequested, this, &History::returnTo);
    connect(backlogView_, &BacklogView::voiceRequested, this, [this](int entry) {
        if (entry >= 0 && entry < int(backlog_.entries().size()))
            form_.replayVoice(backlog_.entries()[std::size_t(entry)].voice());
    });
    connect(&form_, &MainForm::choiceTaken, this, [this](int index) {
        comforts_.navigation().setChoiceOffered(false);
        backlog_.chose(form_.lblSel[index]->text(), form_.captionOffsets()[std::size_t(index)]);
    });
}

const PageState* History::currentPage() const {
    if (backlog_.current() < 0) return nullptr;
    const auto& entry = backlog_.entries()[std::size_t(backlog_.current())];
    return entry.page ? &*entry.page : nullptr;
}

void History::pageShown(const QString& text) {
    pending_ << text;
    pendingLines_.push_back(form_.pageLineOffsets());
}

void History::storyStarted() {
    backlog_.clear();
    pending_.clear();
    pendingLines_.clear();
    closeBacklog();
}

// The story waits: the page joins the backlog (after any it read through on the way),
// and the read record says whether it was read before.
void History::pageWaiting() {
    const PageState page = form_.capturePage();
    // At the end of a script without its end command a click reads nothing, and the
    // story waits where it waited: the same page, nothing new for the backlog, and
    // nothing further for skipping to pass.
    if (pending_.isEmpty() && page.pageText.isEmpty() && backlog_.current() >= 0) {
        const Backlog::Entry& now = backlog_.entries()[std::size_t(backlog_.current())];
        if (now.page && now.page->position == page.position) {
            comforts_.pace().stopSkip();
            return;
        }
    }
    if (!pending_.isEmpty() && pending_.back() == page.pageText) {
        pending_.removeLast();
        pendingLines_.pop_back();
    }
    for (qsizetype i = 0; i < pending_.size(); ++i) backlog_.passed(pending_[i], pendingLines_[std::size_t(i)]);
    pending_.clear();
    pendingLines_.clear();
    backlog_.waiting(page);
    // Read when every line of text it shows was shown before, wherever the story waited
    // then: a sound switched off makes it wait at more places, never on other text. A
    // page that adds no text (a wait at a sound switched off) shows only what was read.
    const std::vector<std::uint64_t>& lines = form_.pageLines();
    pageWasRead_ = std::all_of(lines.begin(), lines.end(), [this](std::uint64_t line) { return read_->contains(line); });
    read_->add(lines);
    Pace& pace = comforts_.pace();
    if (pace.skipping() && !pageWasRead_ && !pace.skipAll()) pace.stopSkip();
    comforts_.textOut().pageOnScreen(page);
}

bool History::restore(int entry) {
    if (entry < 0 || entry >= int(backlog_.entries().size()) || form_.Ended) return false;
    const Backlog::Entry& e = backlog_.entries()[std::size_t(entry)];
    if (!e.page || QApplication::activeModalWidget()) return false;
    comforts_.pace().stopSkip();
    comforts_.navigation().hideFocus();
    comforts_.textWindow().show();
    if (!form_.restorePage(*e.page)) return false;
    if (comforts_.pace().autoOn()) comforts_.pace().setAuto(false);  // a look back is read at the reader's pace
    backlog_.moveTo(entry);
    comforts_.navigation().setChoiceOffered(e.page->choice);
    pageWasRead_ = true;
    pending_.clear();
    pendingLines_.clear();
    comforts_.pageLanguage().pageBack();
    comforts_.textOut().pageOnScreen(*e.page);
    return true;
}

bool History::stepBack() {
    if (!comforts_.navigation().inStory() || !form_.storyOpen()) return false;
    return restore(backlog_.before(backlog_.current()));
}

bool History::returnTo(int entry) {
    closeBacklog();
    if (!form_.storyOpen()) return false;
    return restore(backlog_.returnable(entry));
}

// ---- backlog ----

bool History::backlogOpen() const { return !backlogView_->isHidden(); }

void History::openBacklog() {
    if (backlog_.current() < 0 || form_.Ended) return;
    comforts_.pace().stopSkip();
    comforts_.textWindow().show();
    backlogView_->setGeometry(form_.Client->rect());
    const PageLanguage& language = comforts_.pageLanguage();
    backlogView_->open(backlog_, [&language](const Backlog::Entry& e) { return language.pageText(e.text, e.lines); },
                       [&language](const Backlog::Entry& e) { return language.caption(e.chosen, e.chosenOffset); });
}

void History::closeBacklog() {
    if (backlogView_->isHidden()) return;
    backlogView_->hide();
    form_.setFocus();
    comforts_.backlogClosed();
}

void History::actInBacklog(ReaderAction action) {
    switch (action) {
    case ReaderAction::Back: backlogView_->leave(); break;
    case ReaderAction::FrameUp: backlogView_->step(-1); break;
    case ReaderAction::FrameDown: backlogView_->step(+1); break;
    case ReaderAction::StepBack: backlogView_->turnPage(-1); break;
    case ReaderAction::Activate: backlogView_->returnToFramed(); break;
    default: break;  // nothing reaches the game under the backlog
    }
}

}  // namespace tess

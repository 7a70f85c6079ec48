// SPDX-License-Identifier: GPL-3.0-or-later
#include "comforts/pace.h"

#include "app/main_form.h"
#include "comforts/comforts.h"
#include "comforts/marks.h"

#include <QApplication>
#include <algorithm>
#include <chrono>

namespace tess {

AutoTiming clampedTiming(AutoTiming timing) {
    return {ReaderPreferences::autoPageMs.clamped(timing.pageMs), ReaderPreferences::autoCharMs.clamped(timing.charMs)};
}

AutoTiming readAutoTiming() {
    const ReaderPreferences preferences;
    return {preferences.number(ReaderPreferences::autoPageMs), preferences.number(ReaderPreferences::autoCharMs)};
}

bool readSkipAll() { return ReaderPreferences().flag(ReaderPreferences::skipAll); }

int autoDelayMs(const QString& page, AutoTiming timing) {
    const auto chars = std::count_if(page.cbegin(), page.cend(), [](QChar c) {
        return c != QLatin1Char('\r') && c != QLatin1Char('\n') && !c.isLowSurrogate();
    });
    return int(std::min<qint64>(timing.pageMs + qint64(chars) * timing.charMs, 600'000));
}

// ---- the voice ----

bool VoiceWait::holds(bool voicePlaying) {
    if (!voicePlaying) return false;
    const std::int64_t now =
        clock ? clock()
              : std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                    .count();
    if (!since_) since_ = now;
    return now - *since_ < kMaxMs;
}

// ---- skip ----

Pace::Pace(MainForm& form, Comforts& comforts, AutoTiming timing)
    : form_(form), comforts_(comforts), timing_(timing), skipAll_(readSkipAll()) {
    skipTimer.setTimerType(Qt::PreciseTimer);
    skipTimer.setInterval(kSkipMs);
    connect(&skipTimer, &QTimer::timeout, this, &Pace::skipTick);
    autoTimer.setTimerType(Qt::PreciseTimer);
    autoTimer.setSingleShot(true);
    connect(&autoTimer, &QTimer::timeout, this, &Pace::autoTick);
    // in the bottom right corner of the text window
    autoMark_ = new Mark(form_.Client, drawAutoSign);
    const QRect text = form_.Label1->geometry();
    autoMark_->setGeometry(text.right() - 22, form_.Client->height() - 18, 22, 16);
    skipMark_ = new Mark(form_.Client, drawSkipSign);
    skipMark_->setGeometry(text.right() - 46, form_.Client->height() - 18, 22, 16);
}

void Pace::startSkip(bool fromCtrl) {
    if (skipping() || !comforts_.navigation().inStory()) return;
    // Nothing is read aloud while skipping.
    comforts_.textOut().silence();
    // Held a moment first, so Ctrl pressed on its way to a shortcut skips nothing.
    skipTimer.start(kSkipOnsetMs);
    const Backlog& backlog = comforts_.history().backlog();
    if (fromCtrl && backlog.current() >= 0) ctrlSkipFrom_ = backlog.number(backlog.current());
}

void Pace::ctrlLetGo() {
    stopSkip();
    ctrlSkipFrom_ = -1;
}

// Ctrl went down on its way to a shortcut, not to skip: whatever the skip passed while
// it was held is taken back, so a shortcut never costs a page, however long the reader
// held Ctrl before the other key.
void Pace::ctrlShortcut() {
    stopSkip();
    const long long from = ctrlSkipFrom_;
    ctrlSkipFrom_ = -1;
    if (from < 0) return;
    History& history = comforts_.history();
    const int entry = history.backlog().index(from);
    if (entry >= 0 && entry < history.backlog().current()) history.restore(entry);
}

void Pace::stopSkip() {
    const bool was = skipTimer.isActive();
    skipTimer.stop();
    skipMark_->hide();
    // Where skipping stops is read aloud, as a page read to is.
    if (was) comforts_.textOut().skipStopped();
}

void Pace::skipTick() {
    skipTimer.setInterval(kSkipMs);
    // It stops where the reader has something to decide or to read anew: a choice, a
    // message box, a page not read before (unless all is skipped), the end of the story
    // and the title screen.
    const History& history = comforts_.history();
    if (form_.Ended || QApplication::activeModalWidget() || comforts_.navigation().choicesShown() ||
        !form_.imgAhead->isVisibleTo(&form_) || history.backlogOpen() || !(history.pageWasRead() || skipAll_)) {
        stopSkip();
        return;
    }
    if (skipMark_->isHidden()) {
        skipMark_->show();
        skipMark_->raise();
    }
    comforts_.navigation().advance();  // during a transition the button is off: it runs its course first
}

// ---- auto ----

void Pace::setAuto(bool on) {
    autoOn_ = on;
    autoMark_->setVisible(on);
    if (on) autoMark_->raise();
    voiceWait.reset();
    if (on) autoTimer.start(autoDelayMs(form_.PageText, timing_));
    else autoTimer.stop();
}

void Pace::pageShown(const QString& text) {
    if (!autoOn_) return;
    voiceWait.reset();
    autoTimer.start(autoDelayMs(text, timing_));
}

void Pace::autoTick() {
    if (!autoOn_ || form_.Ended) return;
    if (QApplication::activeModalWidget() || comforts_.history().backlogOpen()) {
        autoTimer.start(kRecheckMs);
        return;
    }
    // A voice is heard to its end, unless it never ends.
    if (voiceWait.holds(form_.media().voicePlaying())) {
        autoTimer.start(kRecheckMs);
        return;
    }
    voiceWait.reset();
    if (comforts_.navigation().advance()) return;  // the next page sets the timer again
    // A transition runs: the page goes on once it is over. At a choice or the title
    // there is nothing to do until the next page.
    if (form_.imgAhead->isVisibleTo(&form_) && !form_.imgAhead->isEnabled()) autoTimer.start(kRecheckMs);
}

}  // namespace tess

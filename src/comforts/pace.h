// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reading pace: skipping read pages while Ctrl (or the pad's trigger) is held,
// reading on by itself (auto), and the wait for a page's own voice that both auto and
// reading aloud keep.

#include "app/reader_preferences.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace tess {

class Comforts;
class MainForm;

// How long auto-advance leaves a page: a base time plus a time per character.
struct AutoTiming {
    int pageMs = 1500;
    int charMs = 60;
};
// The reader's own timing from the user's configuration ("auto/pageMs", "auto/charMs"),
// each kept within what the settings window offers.
AutoTiming readAutoTiming();
constexpr int kMinPageMs = ReaderPreferences::autoPageMs.least, kMaxPageMs = ReaderPreferences::autoPageMs.most;
constexpr int kMinCharMs = ReaderPreferences::autoCharMs.least, kMaxCharMs = ReaderPreferences::autoCharMs.most;
AutoTiming clampedTiming(AutoTiming timing);
// Whether skipping passes unread pages too ("skip/all"); by default it stops at them.
bool readSkipAll();
// The time a page stays; line ends do not count as characters.
int autoDelayMs(const QString& page, AutoTiming timing);

// The wait for the page's own voice: it is heard to its end, unless it never ends (at
// most kMaxMs from when it was first found playing).
class VoiceWait {
public:
    static constexpr int kMaxMs = 60'000;
    // Whether to wait on, the voice still playing.
    bool holds(bool voicePlaying);
    // A new page: its voice gets the whole time again.
    void reset() { since_.reset(); }
    // The time in milliseconds on a steady clock (tests move it on).
    std::function<std::int64_t()> clock;

private:
    std::optional<std::int64_t> since_;
};

class Pace : public QObject {
public:
    static constexpr int kSkipMs = 50;
    static constexpr int kSkipOnsetMs = 300;
    static constexpr int kRecheckMs = 100;

    Pace(MainForm& form, Comforts& comforts, AutoTiming timing);

    QTimer skipTimer;
    QTimer autoTimer;
    VoiceWait voiceWait;  // auto's

    // ---- skip ----
    bool skipping() const { return skipTimer.isActive(); }
    bool skipAll() const { return skipAll_; }
    void setSkipAll(bool all) { skipAll_ = all; }
    // `fromCtrl`: a Ctrl held may yet turn into a shortcut, which takes the skip back.
    void startSkip(bool fromCtrl = false);
    void stopSkip();
    // Ctrl let go, or the window left: no shortcut can come of it any more.
    void ctrlLetGo();
    // Ctrl went down on its way to a shortcut.
    void ctrlShortcut();
    void skipTick();
    QWidget* skipMark() const { return skipMark_; }
    void storyStarted() { ctrlSkipFrom_ = -1; }

    // ---- auto ----
    bool autoOn() const { return autoOn_; }
    void setAuto(bool on);
    void setTiming(AutoTiming timing) { timing_ = timing; }
    AutoTiming timing() const { return timing_; }
    void pageShown(const QString& text);
    void autoTick();
    QWidget* autoMark() const { return autoMark_; }

private:
    MainForm& form_;
    Comforts& comforts_;
    AutoTiming timing_;
    bool skipAll_ = false;
    bool autoOn_ = false;
    QWidget* skipMark_ = nullptr;
    QWidget* autoMark_ = nullptr;
    // The backlog's page (its number) where Ctrl went down and began a skip; -1 when
    // Ctrl does not hold one.
    long long ctrlSkipFrom_ = -1;
};

}  // namespace tess

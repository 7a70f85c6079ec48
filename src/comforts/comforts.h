// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a reader expects of a player today, on top of the game's own mouse-driven window:
// keys and the wheel, skipping read text while Ctrl is held, reading on by itself (A),
// a backlog of the last pages (wheel up or L) to return to, a step back a page (Page
// Up), and the text window hidden for a look at the picture (H, right click). Each one
// acts through the very handlers a click reaches, and only when the mouse could reach
// them; while the reader uses none of them nothing of the game's screens, sounds or
// files changes.
//
// The Comforts put the rooms together and hold the one handler every input's actions
// reach: each room does one job (navigation, pace, history, text out, the text window,
// the window's and a pad's input), and reaches the others through the Comforts.

#include "app/notice.h"
#include "comforts/actions.h"
#include "comforts/history.h"
#include "comforts/navigation.h"
#include "comforts/pace.h"
#include "comforts/page_language.h"
#include "comforts/pad_control.h"
#include "comforts/text_out.h"
#include "comforts/text_window.h"
#include "comforts/translation_choice.h"
#include "comforts/window_input.h"

#include <QObject>
#include <QTimer>

namespace tess {

class MainForm;
class TextPipe;

// A word beside the window when a save has been written ("notice/save"); off by default,
// as the game itself shows nothing.
bool readSaveNotice();

class Comforts : public QObject {
    Q_OBJECT
public:
    static constexpr int kSkipMs = Pace::kSkipMs;
    static constexpr int kSkipOnsetMs = Pace::kSkipOnsetMs;
    static constexpr int kRecheckMs = Pace::kRecheckMs;
    static constexpr int kMaxVoiceWaitMs = VoiceWait::kMaxMs;
    static constexpr int kWheelNotch = WindowInput::kWheelNotch;
    static constexpr int kWheelRestMs = WindowInput::kWheelRestMs;

    // `read` keeps which pages were read (in memory only when none is given).
    explicit Comforts(MainForm& form, AutoTiming timing = readAutoTiming(), ReadRecord* read = nullptr);
    ~Comforts() override;

    // ---- the one handler ----
    // An action, whichever input asked for it; whether it was used.
    bool act(const ReaderInput& input);
    // A key's or a pad's action: what it changes in the words on screen is told to
    // screen readers.
    bool perform(const ReaderInput& input);
    // A pad's action meant for the story: as a key's reaching the window.
    bool storyInput(const ReaderInput& input);
    // A key may act: false once the story has ended.
    bool readyForKeys();

    // ---- the rooms ----
    Navigation& navigation() { return navigation_; }
    Pace& pace() { return pace_; }
    History& history() { return history_; }
    TextOut& textOut() { return textOut_; }
    TextWindow& textWindow() { return textWindow_; }
    // The translation the game is read in: found, chosen, loaded and loaded again (F5).
    TranslationChoice& translations() { return translations_; }
    PageLanguage& pageLanguage() { return pageLanguage_; }
    const PageLanguage& pageLanguage() const { return pageLanguage_; }
    const History& history() const { return history_; }
    const Pace& pace() const { return pace_; }
    const TextOut& textOut() const { return textOut_; }
    // Short confirmations beside the window (a save, when asked for).
    Notice& notice() { return notice_; }
    void backlogClosed() { windowInput_.rest(); }

private:
    MainForm& form_;
    Notice notice_;
    // (In this order: each one's marks above the one's before.)
    Navigation navigation_;
    Pace pace_;
    TextWindow textWindow_;
    PageLanguage pageLanguage_;
    History history_;
    TextOut textOut_;
    WindowInput windowInput_;
    PadControl padControl_;
    TranslationChoice translations_;
    bool saveNotice_ = false;

public:
    // ---- what tests, the settings window and the program ask of them ----
    // The timers' handlers; tests call them to advance time.
    void skipTick() { pace_.skipTick(); }
    void autoTick() { pace_.autoTick(); }
    QTimer& skipTimer;
    QTimer& autoTimer;
    QTimer& wheelRest;  // running: the wheel is resting (tests stop it to move time on)

    bool skipping() const { return pace_.skipping(); }
    bool skipAll() const { return pace_.skipAll(); }
    void setSkipAll(bool all) { pace_.setSkipAll(all); }
    void setTiming(AutoTiming timing) { pace_.setTiming(timing); }
    AutoTiming timing() const { return pace_.timing(); }
    // Whether the page on screen had been read before it was shown.
    bool pageWasRead() const { return history_.pageWasRead(); }
    const ReadRecord& readRecord() const { return history_.readRecord(); }
    QWidget* skipMark() const { return pace_.skipMark(); }
    bool saveNotice() const { return saveNotice_; }
    void setSaveNotice(bool on);
    // One page back, or back to a page of the backlog; false when there is none.
    bool stepBack() { return history_.stepBack(); }
    bool returnTo(int entry) { return history_.returnTo(entry); }
    // Clipboard mode (C): each new page's text, and a choice's captions, go to the
    // clipboard as they appear.
    bool clipboardMode() const { return textOut_.clipboardMode(); }
    void setClipboardMode(bool on) { textOut_.setClipboardMode(on); }
    // Reading aloud (V) through the desktop's speech service: each page and choice once,
    // after the page's own voice, never while skipping. The service is reached in the
    // background; when it fails, reading aloud turns off again for this run (with
    // speakModeChanged) and the reader is told why.
    bool speakMode() const { return textOut_.speakMode(); }
    bool setSpeakMode(bool on) { return textOut_.setSpeakMode(on); }
    void speechTick() { textOut_.speechTick(); }  // the wait for the page's own voice; tests call it
    QTimer& speechWait;
    Speech& speech() { return textOut_.speech(); }
    // Each page's text as one line into `pipe` (--print-text).
    void printPagesTo(TextPipe& pipe) { textOut_.printPagesTo(pipe); }
    // The text window hidden for a look at the whole picture; any click or key brings
    // it back.
    bool textHidden() const { return textWindow_.hidden(); }
    void hideText() { textWindow_.hide(); }
    void showText() { textWindow_.show(); }
    bool autoOn() const { return pace_.autoOn(); }
    void setAuto(bool on) { pace_.setAuto(on); }
    const Backlog& backlog() const { return history_.backlog(); }
    bool backlogOpen() const { return history_.backlogOpen(); }
    void openBacklog() { history_.openBacklog(); }
    void closeBacklog() { history_.closeBacklog(); }
    // The widget the keyboard focus mark is on, when it is shown.
    QWidget* focused() const { return navigation_.focused(); }
    // A gamepad's action, as the devices report it; the pointer hides until the mouse
    // moves.
    void gamepad(PadEvent event) { padControl_.handle(event); }
    // The pads' actions reach gamepad() from now on.
    void listenToPads(PadInput& pads) { padControl_.listenTo(pads); }
    bool pointerHidden() const { return padControl_.pointerHidden(); }
    QWidget* autoMark() const { return pace_.autoMark(); }

signals:
    // Reading aloud turned off by itself (the service failed).
    void speakModeChanged();
    // Each action as an input asks for it, before it acts.
    void actionAsked(tess::ReaderAction action, tess::InputSource source);
};

}  // namespace tess

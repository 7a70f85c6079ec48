// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a reader expects of a player today, on top of the game's own mouse-driven window:
// keys and the wheel, skipping read text while Ctrl is held, reading on by itself (A),
// a backlog of the last pages (wheel up or L) to return to, a step back a page (Page
// Up), and the text window hidden for a look at the picture (H, right click). Each one
// acts through the very handlers a click reaches, and only when the mouse could reach
// them; while the reader uses none of them nothing of the game's screens, sounds or
// files changes.

#include "app/notice.h"
#include "comforts/backlog.h"
#include "platform/input/pad_input.h"
#include "platform/speech/speech.h"
#include "platform/read_record.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <vector>

class QKeyEvent;
class QWheelEvent;

namespace tess {

class MainForm;
class ImageButton;

// How long auto-advance leaves a page: a base time plus a time per character.
struct AutoTiming {
    int pageMs = 1500;
    int charMs = 60;
};
// The reader's own timing from the user's configuration ("auto/pageMs", "auto/charMs"),
// each kept within what the settings window offers.
AutoTiming readAutoTiming();
constexpr int kMinPageMs = 500, kMaxPageMs = 10'000;
constexpr int kMinCharMs = 0, kMaxCharMs = 200;
AutoTiming clampedTiming(AutoTiming timing);
// Whether skipping passes unread pages too ("skip/all"); by default it stops at them.
bool readSkipAll();
// The page's text put on the clipboard as it comes ("text/clipboard"), and read aloud
// ("text/speak"); both off by default.
bool readClipboardMode();
bool readSpeakMode();
// A word beside the window when a save has been written ("notice/save"); off by default,
// as the game itself shows nothing.
bool readSaveNotice();
// The time a page stays; line ends do not count as characters.
int autoDelayMs(const QString& page, AutoTiming timing);

class Comforts : public QObject {
    Q_OBJECT
public:
    static constexpr int kSkipMs = 50;
    static constexpr int kSkipOnsetMs = 300;
    static constexpr int kRecheckMs = 100;
    static constexpr int kMaxVoiceWaitMs = 60'000;
    static constexpr int kWheelNotch = 120;
    // How long the wheel is left alone after the backlog closes.
    static constexpr int kWheelRestMs = 400;

    // `read` keeps which pages were read (in memory only when none is given).
    explicit Comforts(MainForm& form, AutoTiming timing = readAutoTiming(), ReadRecord* read = nullptr);
    ~Comforts() override;

    // The timers' handlers; tests call them to advance time.
    void skipTick();
    void autoTick();
    QTimer skipTimer;
    QTimer autoTimer;
    QTimer wheelRest;  // running: the wheel is resting (tests stop it to move time on)

    bool skipping() const { return skipTimer.isActive(); }
    bool skipAll() const { return skipAll_; }
    void setSkipAll(bool all) { skipAll_ = all; }
    void setTiming(AutoTiming timing) { timing_ = timing; }
    AutoTiming timing() const { return timing_; }
    // Whether the page on screen had been read before it was shown.
    bool pageWasRead() const { return pageWasRead_; }
    const ReadRecord& readRecord() const { return *read_; }
    QWidget* skipMark() const { return skipMark_; }
    // Short confirmations beside the window (a save, when asked for).
    Notice& notice() { return notice_; }
    bool saveNotice() const { return saveNotice_; }
    void setSaveNotice(bool on);
    // One page back, or back to a page of the backlog; false when there is none.
    bool stepBack();
    bool returnTo(int entry);
    // Clipboard mode (C): each new page's text, and a choice's captions, go to the
    // clipboard as they appear.
    bool clipboardMode() const { return clipboardMode_; }
    void setClipboardMode(bool on);
    // Reading aloud (V) through the desktop's speech service: each page and choice once,
    // after the page's own voice, never while skipping. The service is reached in the
    // background; when it fails, reading aloud turns off again for this run (with
    // speakModeChanged) and the reader is told why.
    bool speakMode() const { return speakMode_; }
    bool setSpeakMode(bool on);
    void speechTick();  // the wait for the page's own voice; tests call it
    QTimer speechWait;
    Speech& speech() { return speech_; }
    // The text window hidden for a look at the whole picture; any click or key brings
    // it back.
    bool textHidden() const { return !textCover_->isHidden(); }
    void hideText();
    void showText();
    bool autoOn() const { return autoOn_; }
    void setAuto(bool on);
    const Backlog& backlog() const { return backlog_; }
    bool backlogOpen() const;
    void openBacklog();
    void closeBacklog();
    // The widget the keyboard focus mark is on, when it is shown.
    QWidget* focused() const;
    // A gamepad's action: what its key does (A is Enter, B Escape, the d-pad the arrows,
    // Start F10, Y the A key, the left trigger L), the right trigger held skips. The
    // pointer hides until the mouse moves.
    void gamepad(PadEvent event);
    // The pads' actions reach gamepad() from now on.
    void listenToPads(PadInput& pads);
    bool pointerHidden() const { return pointerHidden_; }
    QWidget* autoMark() const { return autoMark_; }

signals:
    // Reading aloud turned off by itself (the service failed).
    void speakModeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(QKeyEvent* event);
    bool handleWheel(QWheelEvent* event);
    bool reachable(const QWidget* widget) const;
    bool captionShown(int index) const;
    bool choicesShown() const;
    // A page or a choice of the story is on screen.
    bool inStory() const;
    // What Tab and the arrows move between on this screen, in reading order.
    std::vector<QWidget*> focusTargets() const;
    QString statusLine() const;
    void moveFocus(int step);
    void showFocus(QWidget* target);
    void hideFocus();
    bool activateFocus();
    void keepFocus();
    bool advance();
    bool advanceByKey();
    bool openMenuBar();
    void restoreFrameAfterMenu();
    bool galleryGrid() const;
    bool moveCell(int across, int down);
    void chooseCell(bool chosen);
    bool press(ImageButton* button);
    void startSkip();
    void stopSkip();
    void ctrlShortcut();
    void pageShown(const QString& text);
    void pageWaiting();
    bool restore(int entry);
    // The page (or choice) now on screen, for the clipboard, the speech and a screen
    // reader.
    void pageOnScreen(const PageState& page);
    void speakPage(const PageState& page);
    void speechFailed(const QString& reason);

    MainForm& form_;
    AutoTiming timing_;
    ReadRecord ownRead_;
    ReadRecord* read_ = nullptr;
    bool skipAll_ = false;
    bool pageWasRead_ = false;
    QStringList pending_;  // pages reported since the story last waited
    QWidget* skipMark_ = nullptr;
    QWidget* textCover_ = nullptr;
    Backlog backlog_;
    Notice notice_;
    bool clipboardMode_ = false;
    bool speakMode_ = false;
    bool rememberSpeakOnReady_ = false;  // turned on by the reader, not yet answered
    bool saveNotice_ = false;
    Speech speech_;
    QString toSay_;                  // waits for the page's own voice
    std::uint64_t spokenPage_ = ~0ull;  // the page said last (never twice)
    bool spokenChoice_ = false;
    QElapsedTimer speechVoiceWait_;
    QString shownBefore_;  // the text window's text before this page
    BacklogView* backlogView_ = nullptr;
    QWidget* focusMark_ = nullptr;
    QWidget* cellMark_ = nullptr;  // over the gallery's frame, while the keys move it
    QPointer<QWidget> focusTarget_;
    QPointer<QWidget> frameBeforeMenu_;  // where the frame was when the keys opened a menu
    QWidget* autoMark_ = nullptr;
    bool autoOn_ = false;
    bool choiceOffered_ = false;
    int wheelTurn_ = 0;  // the part of a notch turned so far
    bool altAlone_ = false;    // Alt is down, and no other key came with it
    bool heldAdvance_ = false;  // a key read on during a transition: done once it ends
    bool forwardingToBar_ = false;
    bool cellChosen_ = false;  // the gallery's frame was moved by the keys
    bool pointerHidden_ = false;
    QPoint pointerAt_;  // where the pointer was hidden
    // The backlog's page (its number) where Ctrl went down and began a skip; -1 when
    // Ctrl does not hold one.
    long long ctrlSkipFrom_ = -1;
    QElapsedTimer voiceWait_;
};

}  // namespace tess

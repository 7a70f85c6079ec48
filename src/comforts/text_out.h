// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page's text out of the window, to the reader's tools: on the clipboard (C), in a
// line on standard output (--print-text), read aloud (V) through the speech service, and
// told to screen readers (each page, a choice, the words a key changes outside the
// story, the names of the controls).

#include "comforts/pace.h"
#include "platform/speech/speech.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>

namespace tess {

class Comforts;
class MainForm;
class TextPipe;
struct PageState;

// The page's text put on the clipboard as it comes ("text/clipboard"), and read aloud
// ("text/speak"); both off by default.
bool readClipboardMode();
bool readSpeakMode();

class TextOut : public QObject {
public:
    TextOut(MainForm& form, Comforts& comforts);

    // Each page's text as one line into `pipe`, as it is shown.
    void printPagesTo(TextPipe& pipe);

    // The page (or choice) now on screen, for the clipboard, the speech and a screen
    // reader.
    void pageOnScreen(const PageState& page);

    bool clipboardMode() const { return clipboardMode_; }
    void setClipboardMode(bool on);

    bool speakMode() const { return speakMode_; }
    bool setSpeakMode(bool on);
    void speechTick();  // the wait for the page's own voice; tests call it
    QTimer speechWait;
    VoiceWait voiceWait;  // reading aloud's
    Speech& speech() { return speech_; }
    // Nothing is said while skipping; where it stops is.
    void silence();
    void skipStopped();

    // Does `act`; what it changed in the words on screen outside the story (a room's
    // track, the gallery's page, the extras' lock) is told to screen readers, as it is
    // seen.
    bool tellingChanges(const std::function<bool()>& act);

private:
    void speakPage(const PageState& page);
    QStringList offeredCaptions(const PageState& page) const;
    QString textForTools(const PageState& page) const;
    void speechFailed(const QString& reason);
    // The words on screen outside the story.
    QString statusLine() const;

    MainForm& form_;
    Comforts& comforts_;
    bool clipboardMode_ = false;
    bool speakMode_ = false;
    bool rememberSpeakOnReady_ = false;  // turned on by the reader, not yet answered
    Speech speech_;
    QString toSay_;                     // waits for the page's own voice
    std::uint64_t spokenPage_ = ~0ull;  // the page said last (never twice)
    bool spokenChoice_ = false;
    QString spokenText_;  // (the same page is said again in another language)
    QString shownBefore_;  // the text window's text before this page
};

}  // namespace tess

// SPDX-License-Identifier: GPL-3.0-or-later
#include "comforts/comforts.h"

#include "app/main_form.h"
#include "app/reader_preferences.h"

namespace tess {

bool readSaveNotice() { return ReaderPreferences().flag(ReaderPreferences::saveNotice); }

Comforts::Comforts(MainForm& form, AutoTiming timing, ReadRecord* read)
    : form_(form),
      notice_(form),
      navigation_(form, *this),
      pace_(form, *this, timing),
      textWindow_(form, *this),
      pageLanguage_(form, *this),
      history_(form, *this, read),
      textOut_(form, *this),
      windowInput_(form, *this),
      padControl_(form, *this),
      translations_(form),
      saveNotice_(readSaveNotice()),
      skipTimer(pace_.skipTimer),
      autoTimer(pace_.autoTimer),
      wheelRest(windowInput_.wheelRest),
      speechWait(textOut_.speechWait) {
    connect(&form_, &MainForm::pageShown, this, [this](const QString& text) {
        history_.pageShown(text);
        pace_.pageShown(text);
    });
    connect(&form_, &MainForm::storyStarted, this, [this] {
        history_.storyStarted();
        pace_.storyStarted();
        textWindow_.show();
        navigation_.setChoiceOffered(false);
    });
    // (The page is shown in its language before the history tells the tools of it.)
    connect(&form_, &MainForm::pageWaiting, &pageLanguage_, &PageLanguage::pageWaiting);
    connect(&form_, &MainForm::pageWaiting, &history_, &History::pageWaiting);
    // A save shows nothing unless the reader asked for a word on it.
    connect(&form_, &MainForm::saved, this, [this](const QString& confirmation) {
        if (saveNotice_) notice_.show(confirmation, 2000);
    });
    // A story already waiting (comforts come after the window) starts the history.
    if (form_.storyOpen() && navigation_.inStory()) history_.pageWaiting();
}

Comforts::~Comforts() = default;

void Comforts::setSaveNotice(bool on) {
    saveNotice_ = on;
    ReaderPreferences::remember(ReaderPreferences::saveNotice, on);
}

bool Comforts::readyForKeys() {
    if (form_.Ended) return false;
    if (!form_.CGMode) navigation_.chooseCell(false);  // the next visit to the gallery starts afresh
    return true;
}

bool Comforts::perform(const ReaderInput& input) {
    return textOut_.tellingChanges([&] { return act(input); });
}

bool Comforts::storyInput(const ReaderInput& input) {
    navigation_.menuMayHaveClosed();
    if (history_.backlogOpen()) {
        history_.actInBacklog(input.action);
        return true;
    }
    if (textWindow_.hidden()) {  // any button only brings the text window back
        textWindow_.show();
        return true;
    }
    return readyForKeys() && perform(input);
}

// What each action does on the screen shown: through the handlers a click reaches, and
// only where a click could.
bool Comforts::act(const ReaderInput& input) {
    using A = ReaderAction;
    emit actionAsked(input.action, input.source);
    Navigation& nav = navigation_;
    const bool gallery = nav.galleryGrid();
    switch (input.action) {
    case A::Advance:
        // (A turn of the wheel during a transition is not kept for its end, as a key is.)
        return input.source == InputSource::Wheel ? nav.advance() : nav.advanceByKey();
    case A::NextPage:
        if (gallery) return nav.press(form_.CGGo);
        return nav.advanceByKey();
    case A::Activate:
        if (gallery && !nav.frameShown() && nav.cellChosen()) {
            nav.openCell();
            return true;
        }
        if (nav.activateFocus() || nav.advanceByKey()) return true;
        nav.moveFocus(+1);
        return nav.focused() != nullptr;
    case A::FrameRight:
        if (gallery) return nav.moveCell(+1, 0);
        if (nav.press(form_.CGGo) || nav.press(form_.MusicGo) || nav.advanceByKey()) return true;
        if (nav.reachable(form_.SystemBack)) return false;
        nav.moveFocus(+1);
        return true;
    case A::FrameLeft:
        if (gallery) return nav.moveCell(-1, 0);
        if (nav.press(form_.CGBack) || nav.press(form_.MusicBack)) return true;
        if (nav.reachable(form_.SystemBack)) return false;
        nav.moveFocus(-1);
        return true;
    case A::FrameDown:
        if (gallery) return nav.moveCell(0, +1);
        nav.moveFocus(+1);
        return true;
    case A::FrameUp:
        if (gallery) return nav.moveCell(0, -1);
        nav.moveFocus(-1);
        return true;
    case A::FocusNext:
        nav.moveFocus(+1);
        return true;
    case A::FocusPrevious:
        nav.moveFocus(-1);
        return true;
    case A::ChooseFirst:
    case A::ChooseSecond: {
        const int index = input.action == A::ChooseFirst ? 0 : 1;
        if (!nav.captionShown(index)) return false;
        nav.hideFocus();
        emit form_.lblSel[index]->clicked();
        return true;
    }
    case A::Back:
        // The rooms' back button, or the load-slot screen's way back to the title.
        if (nav.press(form_.SystemBack)) return true;
        return form_.LoadMode && nav.press(form_.EndImage);
    case A::MenuBar:
        return nav.openMenuBar();
    case A::Skip:
        if (input.pressed) pace_.startSkip(input.source == InputSource::Key);
        else if (input.source == InputSource::Key) pace_.ctrlLetGo();
        else pace_.stopSkip();
        return false;  // Ctrl goes on to the window, for its shortcuts
    case A::Auto:
        if (!input.repeat) pace_.setAuto(input.set.value_or(!pace_.autoOn()));
        return true;
    case A::StepBack:
        if (gallery) return nav.press(form_.CGBack);
        return history_.stepBack();
    case A::Backlog:
        // The wheel opens it from the story only, once however far it turns.
        if (input.source == InputSource::Wheel &&
            (history_.backlogOpen() || history_.backlog().entries().empty() || !nav.inStory()))
            return true;
        history_.openBacklog();
        return true;
    case A::HideText:
        if (!nav.inStory()) return false;
        textWindow_.hide();
        return true;
    case A::Clipboard:
        if (!input.repeat) textOut_.setClipboardMode(input.set.value_or(!textOut_.clipboardMode()));
        return true;
    case A::Speech:
        if (!input.repeat) textOut_.setSpeakMode(input.set.value_or(!textOut_.speakMode()));
        return true;
    case A::ReloadTranslation:
        return !input.repeat && translations_.reload();
    case A::Original:
        if (input.repeat || !nav.inStory()) return false;
        return pageLanguage_.toggleOriginal();
    case A::EntryContext:
        if (input.repeat || !nav.inStory()) return false;
        return pageLanguage_.showContext();
    default:  // the window's commands (isWindowCommand): its own shortcuts carry them out
        return false;
    }
    return false;
}

}  // namespace tess

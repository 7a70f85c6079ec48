// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reader's actions, and the tables that bind each input to them: one for the keys,
// one for the wheel, one for a gamepad's actions, one for the settings window's
// switches. An input is looked up here and becomes a ReaderInput; what an action does
// on the screen shown is its handler's business, the same for every input.

#include "platform/input/pad_input.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <Qt>
#include <optional>
#include <span>

namespace tess {

enum class ReaderAction {
    Advance,        // the next page
    NextPage,       // the next page; in the gallery, its next page of pictures
    ChooseFirst,    // the first choice
    ChooseSecond,   // the second choice
    StepBack,       // one page back; in the gallery, its previous page of pictures
    Backlog,        // the last pages
    Skip,           // held: reads on through read pages while it is down
    Auto,           // reading on by itself, on or off
    HideText,       // the text window hidden for a look at the picture
    MenuBar,        // the menu bar opened at its first menu
    Screenshot,     // a picture of the game's client area
    FullScreen,     // the full screen, on or off
    Fit,            // the next way of fitting the window
    ScaleUp,        // the next larger scale
    ScaleDown,      // the next smaller scale
    Speech,         // reading aloud, on or off
    Clipboard,      // the page's text on the clipboard, on or off
    Original,       // the page between its translation and the original
    EntryContext,   // the translator's view: the page's entries named (their msgctxt)
    Settings,       // the settings window
    ReloadTranslation,  // the chosen translation read again (a translator's save seen at once)
    FrameUp,        // the frame moved up (and the gallery's frame)
    FrameDown,
    FrameLeft,      // the frame moved left; the rooms' previous page
    FrameRight,     // the frame moved right; the rooms' next page, or the next page
    FocusNext,      // the frame moved on over the buttons, in reading order
    FocusPrevious,
    Activate,       // presses the framed button or choice, else the next page
    Back,           // the rooms' way back
};

// The actions the window's own shortcuts carry out (their menus show them, and they work
// without the comforts): the comforts bind their keys in the same table but leave them
// to those shortcuts.
bool isWindowCommand(ReaderAction action);

enum class InputSource { Key, Wheel, Pad, Settings };

// One action as an input asked for it.
struct ReaderInput {
    ReaderAction action;
    InputSource source = InputSource::Key;
    bool pressed = true;      // a held action (skip) is pressed, then let go
    bool repeat = false;      // a key held down, repeating
    std::optional<bool> set = std::nullopt;  // a switch set on or off (the settings window); else it flips
};

// A key and the modifiers it is bound with. Shift held with a key bound without it is
// the same key unless `shiftMatters` (Shift+Tab goes the other way; Shift+F10 is no F10).
struct KeyBinding {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    ReaderAction action;
    bool shiftMatters = false;
};

// The default bindings of every key, in the order the reader's guide lists them; an
// action's first key is the one that stands for it.
std::span<const KeyBinding> keyBindings();
std::optional<ReaderAction> actionForKey(int key, Qt::KeyboardModifiers modifiers);
// The key that stands for an action (Qt::Key_unknown for none): what a menu or a dialog
// of Qt's own is handed when a gamepad drives it.
Qt::Key keyFor(ReaderAction action);
// A key as the reader's guide names it ("Page Up", "Ctrl+Comma").
QString keyName(const KeyBinding& binding);
// The keys bound to an action, as shortcuts.
QList<QKeySequence> keySequences(ReaderAction action);

// The wheel: a notch toward the reader, and a notch away.
enum class WheelTurn { Toward, Away };
struct WheelBinding {
    WheelTurn turn;
    ReaderAction action;
};
std::span<const WheelBinding> wheelBindings();
ReaderAction actionForWheel(WheelTurn turn);

// A gamepad's actions.
struct PadBinding {
    PadAction pad;
    ReaderAction action;
};
std::span<const PadBinding> padBindings();
ReaderAction actionForPad(PadAction pad);

// The settings window's switches (they set, where a key flips).
enum class SettingsSwitch { Clipboard, Speak, FullScreen };
struct SettingsBinding {
    SettingsSwitch control;
    ReaderAction action;
};
std::span<const SettingsBinding> settingsBindings();

}  // namespace tess

// SPDX-License-Identifier: GPL-3.0-or-later
#include "comforts/actions.h"

#include <QKeySequence>
#include <algorithm>
#include <array>

namespace tess {

namespace {

using A = ReaderAction;
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;

// Order matters twice here. actionForKey takes the first entry with the key and exact modifiers.
// keyFor takes an action's first entry without modifiers, so Return rather than Enter stands for
// Activate, and F11 rather than Alt+Return stands for FullScreen.
const KeyBinding kKeys[] = {
    {Qt::Key_Space, kNone, A::Advance},
    {Qt::Key_PageDown, kNone, A::NextPage},
    {Qt::Key_Return, kNone, A::Activate},
    {Qt::Key_Enter, kNone, A::Activate},
    {Qt::Key_1, kNone, A::ChooseFirst},
    {Qt::Key_2, kNone, A::ChooseSecond},
    {Qt::Key_Tab, kNone, A::FocusNext, true},
    {Qt::Key_Tab, Qt::ShiftModifier, A::FocusPrevious, true},
    {Qt::Key_Backtab, kNone, A::FocusPrevious},
    {Qt::Key_Up, kNone, A::FrameUp},
    {Qt::Key_Down, kNone, A::FrameDown, true},
    {Qt::Key_Down, Qt::ShiftModifier, A::FocusPrevious, true},
    {Qt::Key_Left, kNone, A::FrameLeft},
    {Qt::Key_Right, kNone, A::FrameRight},
    {Qt::Key_Escape, kNone, A::Back},
    {Qt::Key_Backspace, kNone, A::Back},
    {Qt::Key_F10, kNone, A::MenuBar, true},
    {Qt::Key_Alt, kNone, A::MenuBar},  // alone: pressed and let go with no other key
    {Qt::Key_Control, kNone, A::Skip},  // held
    {Qt::Key_A, kNone, A::Auto},
    {Qt::Key_PageUp, kNone, A::StepBack},
    {Qt::Key_L, kNone, A::Backlog},
    {Qt::Key_H, kNone, A::HideText},
    {Qt::Key_C, kNone, A::Clipboard},
    {Qt::Key_V, kNone, A::Speech},
    {Qt::Key_T, kNone, A::Original},
    {Qt::Key_K, kNone, A::EntryContext},
    {Qt::Key_Comma, Qt::ControlModifier, A::Settings},
    {Qt::Key_F5, kNone, A::ReloadTranslation},
    {Qt::Key_Plus, Qt::ControlModifier, A::ScaleUp},
    {Qt::Key_Equal, Qt::ControlModifier, A::ScaleUp},
    {Qt::Key_Minus, Qt::ControlModifier, A::ScaleDown},
    {Qt::Key_F11, kNone, A::FullScreen},
    {Qt::Key_Return, Qt::AltModifier, A::FullScreen},
    {Qt::Key_Enter, Qt::AltModifier, A::FullScreen},
    {Qt::Key_F9, kNone, A::Fit},
    {Qt::Key_F12, kNone, A::Screenshot},
};

const WheelBinding kWheel[] = {
    {WheelTurn::Toward, A::Advance},
    {WheelTurn::Away, A::Backlog},
};

const PadBinding kPad[] = {
    {PadAction::Activate, A::Activate},
    {PadAction::Back, A::Back},
    {PadAction::Up, A::FrameUp},
    {PadAction::Down, A::FrameDown},
    {PadAction::Left, A::FrameLeft},
    {PadAction::Right, A::FrameRight},
    {PadAction::Menu, A::MenuBar},
    {PadAction::Auto, A::Auto},
    {PadAction::Skip, A::Skip},
    {PadAction::Backlog, A::Backlog},
    {PadAction::StepBack, A::StepBack},
    {PadAction::HideText, A::HideText},
};

const SettingsBinding kSettings[] = {
    {SettingsSwitch::Clipboard, A::Clipboard},
    {SettingsSwitch::Speak, A::Speech},
    {SettingsSwitch::FullScreen, A::FullScreen},
};

// The action `value` is bound to in `table`, which binds every input of its kind.
template <typename Binding, typename Input>
ReaderAction boundTo(std::span<const Binding> table, Input Binding::*input, Input value) {
    // Compares the chosen member of each binding through the member pointer and returns the action
    // of the first binding that matches.
    return std::find_if(table.begin(), table.end(), [&](const Binding& b) { return b.*input == value; })->action;
}

}  // namespace

// Six actions count as the window's own: screenshot, full screen, fit, the two scales and
// settings. Every other action, including those only a gamepad or the wheel reaches, answers
// false.
bool isWindowCommand(ReaderAction action) {
    switch (action) {
    case A::Screenshot:
    case A::FullScreen:
    case A::Fit:
    case A::ScaleUp:
    case A::ScaleDown:
    case A::Settings:
        return true;
    default:
        return false;
    }
}

// The span views the static table, so it stays valid for the whole run.
std::span<const KeyBinding> keyBindings() { return kKeys; }

std::optional<ReaderAction> actionForKey(int key, Qt::KeyboardModifiers modifiers) {
    // The keypad flag is cleared so a numpad key matches the same entry as its main-keyboard twin.
    // For example, the numpad Enter with KeypadModifier becomes Key_Enter with no modifiers and
    // maps to Activate.
    modifiers &= ~Qt::KeypadModifier;
    const auto find = [key](Qt::KeyboardModifiers mods, bool shiftDropped) -> const KeyBinding* {
        for (const KeyBinding& b : kKeys)
            if (b.key == key && b.modifiers == mods && !(shiftDropped && b.shiftMatters)) return &b;
        return nullptr;
    };
    const KeyBinding* found = find(modifiers, false);
    // Second pass with Shift dropped, skipping entries marked shiftMatters. Shift+Space finds
    // Space and gives Advance. Shift+F10 finds F10, but its flag rules it out, so the result is
    // nullopt. Shift+Down matches its own entry in the first pass and gives FocusPrevious.
    if (!found && (modifiers & Qt::ShiftModifier)) found = find(modifiers & ~Qt::ShiftModifier, true);
    if (!found) return std::nullopt;
    return found->action;
}

// Only entries without modifiers count. FocusPrevious gives Key_Backtab rather than Shift+Tab.
// Settings, bound only to Ctrl+Comma, gives Key_unknown.
Qt::Key keyFor(ReaderAction action) {
    const auto it = std::find_if(std::begin(kKeys), std::end(kKeys), [action](const KeyBinding& b) {
        return b.action == action && b.modifiers == Qt::NoModifier;
    });
    return it != std::end(kKeys) ? it->key : Qt::Key_unknown;
}

// Return and Enter both read "Enter". Keys not listed take Qt's portable text, so F10 reads "F10".
// Modifiers are always prefixed in the order Ctrl, Alt, Shift, so Alt with Return reads
// "Alt+Enter".
QString keyName(const KeyBinding& binding) {
    QString key;
    switch (binding.key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: key = QStringLiteral("Enter"); break;
    case Qt::Key_Escape: key = QStringLiteral("Escape"); break;
    case Qt::Key_PageUp: key = QStringLiteral("Page Up"); break;
    case Qt::Key_PageDown: key = QStringLiteral("Page Down"); break;
    case Qt::Key_Control: key = QStringLiteral("Ctrl"); break;
    case Qt::Key_Alt: key = QStringLiteral("Alt"); break;
    case Qt::Key_Backtab: key = QStringLiteral("Shift+Tab"); break;
    case Qt::Key_Plus: key = QStringLiteral("Plus"); break;
    case Qt::Key_Minus: key = QStringLiteral("Minus"); break;
    case Qt::Key_Comma: key = QStringLiteral("Comma"); break;
    case Qt::Key_Equal: key = QStringLiteral("="); break;
    default: key = QKeySequence(binding.key).toString(QKeySequence::PortableText); break;
    }
    QString prefix;
    if (binding.modifiers & Qt::ControlModifier) prefix += QStringLiteral("Ctrl+");
    if (binding.modifiers & Qt::AltModifier) prefix += QStringLiteral("Alt+");
    if (binding.modifiers & Qt::ShiftModifier) prefix += QStringLiteral("Shift+");
    return prefix + key;
}

// Every binding of the action is returned in table order with its modifiers. ScaleUp yields Ctrl++
// and Ctrl+=, and FocusPrevious yields Shift+Tab and Backtab.
QList<QKeySequence> keySequences(ReaderAction action) {
    QList<QKeySequence> keys;
    for (const KeyBinding& b : kKeys)
        if (b.action == action) keys << QKeySequence(QKeyCombination(b.modifiers, b.key));
    return keys;
}

std::span<const WheelBinding> wheelBindings() { return kWheel; }

ReaderAction actionForWheel(WheelTurn turn) { return boundTo(wheelBindings(), &WheelBinding::turn, turn); }

std::span<const PadBinding> padBindings() { return kPad; }

ReaderAction actionForPad(PadAction pad) { return boundTo(padBindings(), &PadBinding::pad, pad); }

std::span<const SettingsBinding> settingsBindings() { return kSettings; }

}  // namespace tess

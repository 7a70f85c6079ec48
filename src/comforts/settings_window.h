// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One small window for the reader's own settings (環境設定): how the window is scaled
// and fitted, the full screen, free resizing, what skipping passes, auto-advance's times,
// the page's text on the clipboard and read aloud, a word on each save, the language the
// game's text is read in and how a translation is read. Each change takes effect at once and is remembered among the
// user's preferences, the same ones the keys change.

#include "comforts/actions.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QMainWindow;
class QRadioButton;
class QSpinBox;

namespace tess {

class Comforts;
class WindowScaling;

class SettingsWindow : public QDialog {
    Q_OBJECT
public:
    SettingsWindow(QWidget* parent, Comforts& comforts, WindowScaling* scaling);

    // Shows what the settings are now (they may have changed by keys since).
    void refresh();
    // The box of a switch that is one of the reader's actions.
    QCheckBox* switchBox(SettingsSwitch control) const;

    QComboBox* scale = nullptr;
    QComboBox* fit = nullptr;
    QCheckBox* fullScreen = nullptr;
    QCheckBox* resizable = nullptr;
    QRadioButton* skipRead = nullptr;
    QRadioButton* skipAll = nullptr;
    QSpinBox* pageMs = nullptr;
    QSpinBox* charMs = nullptr;
    QCheckBox* clipboard = nullptr;
    QCheckBox* speak = nullptr;
    QCheckBox* saveNotice = nullptr;
    // 言語 / Language: 日本語 (no data), then each translation found (its file).
    QComboBox* language = nullptr;
    // How a translation is read: the original under it, both sent to the reader's tools,
    // the translator's view.
    QCheckBox* bilingual = nullptr;
    QCheckBox* sendBoth = nullptr;
    QCheckBox* translatorView = nullptr;

private:
    void setSwitch(const SettingsBinding& binding, bool on);
    void applyTiming();
    void fillLanguages();
    Comforts& comforts_;
    WindowScaling* scaling_;
    bool refreshing_ = false;
};

// Adds "環境設定…" (Ctrl+Comma) at the end of the window's "設定" menu, after the game's
// own items, opening the settings window.
void addSettingsItem(QMainWindow& window, QMenu& menu, Comforts& comforts, WindowScaling* scaling);

}  // namespace tess

// SPDX-License-Identifier: GPL-3.0-or-later
#include "comforts/settings_window.h"

#include "app/reader_preferences.h"
#include "app/scaling.h"
#include "app/translations.h"
#include "comforts/accessibility.h"
#include "comforts/comforts.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <utility>

namespace tess {

// Widgets are built and filled by refresh() before any handler is connected, and each handler also
// ignores changes made while refreshing_ is set, so filling the window never writes back to the
// settings.
SettingsWindow::SettingsWindow(QWidget* parent, Comforts& comforts, WindowScaling* scaling)
    : QDialog(parent), comforts_(comforts), scaling_(scaling) {
    setWindowTitle(tr("環境設定"));
    auto* form = new QFormLayout;

    scale = new QComboBox(this);
    // Each item carries its factor (1 to 4) as data; refresh selects it with findData.
    for (int n = 1; n <= 4; ++n) scale->addItem(tr("%1倍").arg(n), n);
    fit = new QComboBox(this);
    // The mode is stored as an int and cast back to ScaleMode in the handler.
    fit->addItem(tr("くっきり"), int(ScaleMode::Sharp));
    fit->addItem(tr("なめらか"), int(ScaleMode::Smooth));
    fit->addItem(tr("整数倍のみ"), int(ScaleMode::Whole));
    fullScreen = new QCheckBox(tr("フルスクリーン"), this);
    resizable = new QCheckBox(tr("ウィンドウの大きさを自由に変える"), this);
    form->addRow(tr("ウィンドウの大きさ:"), scale);
    form->addRow(tr("画面に合わせる:"), fit);
    form->addRow(QString(), fullScreen);
    form->addRow(QString(), resizable);

    skipRead = new QRadioButton(tr("既読のみ"), this);
    skipAll = new QRadioButton(tr("未読も"), this);
    // A QButtonGroup is exclusive by default, so exactly one of the two is checked after refresh.
    auto* skipGroup = new QButtonGroup(this);
    skipGroup->addButton(skipRead);
    skipGroup->addButton(skipAll);
    // The two choices sit in a box of their own, named by the row's label, so that a
    // screen reader coming to one of them says which question they answer.
    auto* skipBox = new QWidget(this);
    skipBox->setObjectName(QLatin1String(kChoiceGroup));
    auto* skipRow = new QHBoxLayout(skipBox);
    skipRow->setContentsMargins(0, 0, 0, 0);
    skipRow->addWidget(skipRead);
    skipRow->addWidget(skipAll);
    skipRow->addStretch();
    form->addRow(tr("スキップ (Ctrl):"), skipBox);

    pageMs = new QSpinBox(this);
    using Prefs = ReaderPreferences;
    // The same bounds that stored values are clamped to, so any stored value fits the box.
    pageMs->setRange(Prefs::autoPageMs.least, Prefs::autoPageMs.most);
    pageMs->setSingleStep(100);
    pageMs->setSuffix(tr(" ミリ秒"));
    charMs = new QSpinBox(this);
    charMs->setRange(Prefs::autoCharMs.least, Prefs::autoCharMs.most);
    charMs->setSingleStep(10);
    charMs->setSuffix(tr(" ミリ秒"));
    form->addRow(tr("オートの待ち時間 (A):"), pageMs);
    form->addRow(tr("1文字ごとに:"), charMs);
    clipboard = new QCheckBox(tr("本文をクリップボードに送る (C)"), this);
    speak = new QCheckBox(tr("本文を読み上げる (V)"), this);
    form->addRow(QString(), clipboard);
    form->addRow(QString(), speak);
    saveNotice = new QCheckBox(tr("セーブしたことを知らせる"), this);
    form->addRow(QString(), saveNotice);
    language = new QComboBox(this);
    language->setObjectName(QStringLiteral("language"));
    form->addRow(QStringLiteral("言語 / Language:"), language);
    bilingual = new QCheckBox(tr("訳文の下に原文も表示する"), this);
    sendBoth = new QCheckBox(tr("クリップボードと --print-text に原文と訳文を両方送る"), this);
    translatorView = new QCheckBox(tr("翻訳者向けの表示 (未訳の行に印、K で項目名)"), this);
    form->addRow(QString(), bilingual);
    form->addRow(QString(), sendBoth);
    form->addRow(QString(), translatorView);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(tr("閉じる"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Without scaling the four window rows stay visible but disabled, and refresh leaves them
    // untouched.
    if (!scaling_) {
        for (QWidget* w : {(QWidget*)scale, (QWidget*)fit, (QWidget*)fullScreen, (QWidget*)resizable})
            w->setEnabled(false);
    }
    refresh();

    connect(scale, &QComboBox::currentIndexChanged, this, [this] {
        if (refreshing_ || !scaling_) return;
        scaling_->setScale(scale->currentData().toInt());
        refresh();  // a scale the screen cannot hold is not taken
    });
    connect(fit, &QComboBox::currentIndexChanged, this, [this] {
        if (!refreshing_ && scaling_) scaling_->setMode(ScaleMode(fit->currentData().toInt()));
    });
    connect(resizable, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_ && scaling_) scaling_->setResizable(on);
    });
    connect(saveNotice, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_) comforts_.setSaveNotice(on);
    });
    // In an exclusive pair both buttons emit toggled on a change, so one connection covers it:
    // choosing skipRead arrives here as false.
    connect(skipAll, &QRadioButton::toggled, this, [this](bool all) {
        if (refreshing_) return;
        comforts_.setSkipAll(all);
        ReaderPreferences::remember(ReaderPreferences::skipAll, all);
    });
    // The switches that are the reader's actions (the keys C, V and F11 flip them).
    for (const SettingsBinding& binding : settingsBindings())
        connect(switchBox(binding.control), &QCheckBox::toggled, this, [this, binding](bool on) { setSwitch(binding, on); });
    // Speaking can be switched outside this window; refresh brings the box in line.
    connect(&comforts_, &Comforts::speakModeChanged, this, &SettingsWindow::refresh);
    // The translations are looked for each time the window opens (a translator may have
    // put a new one in place meanwhile); the list follows once they are known.
    connect(&comforts_.translations(), &TranslationChoice::foundChanged, this, &SettingsWindow::fillLanguages);
    connect(&comforts_.translations(), &TranslationChoice::loadFinished, this, &SettingsWindow::fillLanguages);
    // activated fires only on the user's choice, not on clear() or setCurrentIndex in
    // fillLanguages, so refilling the list never chooses a language. The first item has no data,
    // which means the original.
    connect(language, &QComboBox::activated, this, [this](int index) {
        const QString file = language->itemData(index).toString();
        if (file.isEmpty()) comforts_.translations().chooseOriginal();
        else comforts_.translations().choose(PathName::fromStored(language->itemData(index, Qt::UserRole + 1)).path);
    });
    // The page on screen is drawn again at once, as a change of language draws it.
    connect(bilingual, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_) comforts_.pageLanguage().setBilingual(on);
    });
    connect(sendBoth, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_) comforts_.pageLanguage().setSendBoth(on);
    });
    connect(translatorView, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_) comforts_.pageLanguage().setTranslatorView(on);
    });
    // Either box's change sends both values.
    connect(pageMs, &QSpinBox::valueChanged, this, &SettingsWindow::applyTiming);
    connect(charMs, &QSpinBox::valueChanged, this, &SettingsWindow::applyTiming);
}

void SettingsWindow::refresh() {
    // Set for the whole refresh so the programmatic changes below reach no handler.
    refreshing_ = true;
    if (scaling_) {
        // Only the sizes this screen holds can be chosen; the others show, greyed.
        if (auto* items = qobject_cast<QStandardItemModel*>(scale->model())) {
            for (int i = 0; i < scale->count(); ++i)
                items->item(i)->setEnabled(scale->itemData(i).toInt() <= scaling_->largestScale());
        }
        scale->setCurrentIndex(scale->findData(scaling_->scale()));
        resizable->setChecked(scaling_->resizable());
        fit->setCurrentIndex(fit->findData(int(scaling_->mode())));
        fullScreen->setChecked(scaling_->fullScreen());
        // The scale cannot be chosen while in full screen.
        scale->setEnabled(!scaling_->fullScreen());
    }
    (comforts_.skipAll() ? skipAll : skipRead)->setChecked(true);
    const AutoTiming timing = comforts_.timing();
    // Out-of-range stored values show at the nearest bound.
    pageMs->setValue(ReaderPreferences::autoPageMs.clamped(timing.pageMs));
    charMs->setValue(ReaderPreferences::autoCharMs.clamped(timing.charMs));
    clipboard->setChecked(comforts_.clipboardMode());
    speak->setChecked(comforts_.speakMode());
    saveNotice->setChecked(comforts_.saveNotice());
    bilingual->setChecked(comforts_.pageLanguage().bilingual());
    sendBoth->setChecked(comforts_.pageLanguage().sendBoth());
    translatorView->setChecked(comforts_.pageLanguage().translatorView());
    refreshing_ = false;
    // Called after the flag is cleared; fillLanguages sets and restores the flag itself, as it
    // also runs from the translation signals.
    fillLanguages();
}

void SettingsWindow::fillLanguages() {
    const TranslationChoice& choice = comforts_.translations();
    // The previous value is put back at the end, whichever caller set it.
    const bool wasRefreshing = std::exchange(refreshing_, true);
    language->clear();
    // Adding the first item to an empty box makes it current, so Japanese is selected unless a
    // translation is matched below.
    language->addItem(QStringLiteral("日本語"));
    const std::filesystem::path& chosen = choice.chosen();
    // Each translation's item holds its file as shown (its tip too) and as stored.
    const auto add = [this](const QString& name, const std::filesystem::path& file) {
        language->addItem(name, PathName{file}.shown());
        language->setItemData(language->count() - 1, PathName{file}.stored(), Qt::UserRole + 1);
        language->setItemData(language->count() - 1, PathName{file}.shown(), Qt::ToolTipRole);
    };
    // An empty chosen path means the original, which item 0 already shows.
    bool listed = chosen.empty();
    for (const translation::FoundTranslation& t : choice.found()) {
        add(t.name, t.file);
        // Compared lexically, without touching the disk, so "a/./b" matches "a/b".
        if (t.file.lexically_normal() == chosen.lexically_normal()) {
            language->setCurrentIndex(language->count() - 1);
            listed = true;
        }
    }
    // A translation given on the command line or chosen before, from somewhere the
    // player does not look, is shown too.
    if (!listed) {
        add(PathName::shownName(chosen.filename().native()), chosen);
        language->setCurrentIndex(language->count() - 1);
    }
    refreshing_ = wasRefreshing;
}

// nullptr for a value with no case above.
QCheckBox* SettingsWindow::switchBox(SettingsSwitch control) const {
    switch (control) {
    case SettingsSwitch::Clipboard: return clipboard;
    case SettingsSwitch::Speak: return speak;
    case SettingsSwitch::FullScreen: return fullScreen;
    }
    return nullptr;
}

// Reader actions go to comforts as Settings input with the box's state; window commands are
// handled here.
void SettingsWindow::setSwitch(const SettingsBinding& binding, bool on) {
    if (!isWindowCommand(binding.action)) {
        if (!refreshing_) comforts_.act({.action = binding.action, .source = InputSource::Settings, .set = on});
        return;
    }
    // The full screen is the window's (its shortcut is F11); the scale's box follows it.
    if (!refreshing_ && scaling_ && binding.action == ReaderAction::FullScreen && scaling_->fullScreen() != on)
        scaling_->toggleFullScreen();
    // The boxes are brought back in line with the real window state, whether or not it changed.
    refresh();
}

void SettingsWindow::applyTiming() {
    if (refreshing_) return;
    // Both values are stored on each change.
    const AutoTiming timing{pageMs->value(), charMs->value()};
    comforts_.setTiming(timing);
    ReaderPreferences::remember(ReaderPreferences::autoPageMs, timing.pageMs);
    ReaderPreferences::remember(ReaderPreferences::autoCharMs, timing.charMs);
}

void addSettingsItem(QMainWindow& window, QMenu& menu, Comforts& comforts, WindowScaling* scaling) {
    menu.addSeparator();
    QAction* item = menu.addAction(QString());
    whenLanguageChanges(item, [item] { item->setText(SettingsWindow::tr("環境設定…")); });
    item->setShortcuts(keySequences(ReaderAction::Settings));
    item->setShortcutContext(Qt::WindowShortcut);
    window.addAction(item);  // the shortcut works with the menu closed
    // One heap QPointer is shared by every copy of the lambda: an open window is reused;
    // WA_DeleteOnClose deletes it on close, the pointer becomes null, and the next trigger makes a
    // new one.
    auto* open = new QPointer<SettingsWindow>();
    QObject::connect(item, &QAction::triggered, &comforts, [&window, &comforts, scaling, open] {
        if (!*open) {
            *open = new SettingsWindow(&window, comforts, scaling);
            (*open)->setAttribute(Qt::WA_DeleteOnClose);
        }
        (*open)->refresh();
        // Runs after refresh; when the search is done, foundChanged or loadFinished refills the
        // list.
        comforts.translations().discover();
        (*open)->show();
        (*open)->raise();
        (*open)->activateWindow();
    });
    // The shared QPointer lives exactly as long as the menu item.
    QObject::connect(item, &QObject::destroyed, [open] { delete open; });
}

}  // namespace tess

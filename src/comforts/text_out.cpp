// SPDX-License-Identifier: GPL-3.0-or-later
#include "comforts/text_out.h"

#include "app/main_form.h"
#include "app/reader_preferences.h"
#include "app/text_pipe.h"
#include "comforts/accessibility.h"
#include "comforts/comforts.h"
#include "comforts/page_text.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>

namespace tess {

bool readClipboardMode() { return ReaderPreferences().flag(ReaderPreferences::clipboard); }

bool readSpeakMode() { return ReaderPreferences().flag(ReaderPreferences::speak); }

// The captions a choice page offers, and the page's text for tools (the captions at a
// choice), in the language read.
QStringList TextOut::offeredCaptions(const PageState& page) const {
    return page.choice ? comforts_.pageLanguage().captions(page) : QStringList();
}

QString TextOut::textForTools(const PageState& page) const {
    return page.choice ? captionsForTools(offeredCaptions(page)) : pageForTools(comforts_.pageLanguage().pageText(page));
}

TextOut::TextOut(MainForm& form, Comforts& comforts) : form_(form), comforts_(comforts) {
    speechWait.setSingleShot(true);
    speechWait.setInterval(Pace::kRecheckMs);
    connect(&speechWait, &QTimer::timeout, this, &TextOut::speechTick);
    // Spoken once the first page asks for it: connecting never holds up the start.
    clipboardMode_ = readClipboardMode();
    speakMode_ = readSpeakMode();
    speech_.onReady = [this] {
        // Remembered once the service has answered: a reader without one is not met by
        // the same failure at every start.
        if (rememberSpeakOnReady_) ReaderPreferences::remember(ReaderPreferences::speak, true);
        rememberSpeakOnReady_ = false;
    };
    speech_.onFailed = [this](const QString& reason) { speechFailed(reason); };

    // As a screen reader finds the window.
    installAccessibleControls();
    nameControls(form_);
    setAccessibleCells(form_.Picture1, this, {[this] {
                                            QStringList names;
                                            if (!comforts_.navigation().galleryGrid()) return names;
                                            for (int i = 0; i < 16; ++i) {
                                                const int n = form_.CGPageStart + i;
                                                if (n < 1 || n > std::min<int>(form_.CGCount, 250)) break;
                                                names << (form_.CGSeen[std::size_t(n)]
                                                              ? QStringLiteral("CG %1").arg(n)
                                                              : QCoreApplication::translate(
                                                                    "tess::TextOut", "CG %1（まだ見ていない）")
                                                                    .arg(n));
                                            }
                                            return names;
                                        },
                                        [this](int cell) {
                                            if (!comforts_.navigation().galleryGrid()) return;
                                            form_.Picture1_MouseMove(0, 0, 160 * (cell % 4) + 80, 120 * (cell / 4) + 60);
                                            emit form_.Picture1->clicked();
                                        }});
}

void TextOut::printPagesTo(TextPipe& pipe) {
    // (The page read tells of a page while its lines are still the form's.)
    connect(&form_, &MainForm::pageShown, this, [this, &pipe](const QString& page) {
        pipe.write(pageAsOneLine(comforts_.pageLanguage().pageText(page, form_.pageLineOffsets())).toUtf8() + '\n');
    });
    // A choice as one line: its two captions, a tab between them.
    connect(&form_, &MainForm::choiceOffered, this, [this, &pipe] {
        QStringList captions;
        for (int i : {0, 1})
            captions << comforts_.pageLanguage().caption(form_.lblSel[std::size_t(i)]->text(), form_.captionOffsets()[std::size_t(i)]);
        pipe.write(captions.join(QLatin1Char('\t')).toUtf8() + '\n');
    });
}

void TextOut::pageOnScreen(const PageState& page) {
    const QStringList captions = offeredCaptions(page);
    const QString text = textForTools(page);

    if (page.choice) announceChoice(form_.lblSel[0], captions);
    else if (!page.pageText.isEmpty()) announcePage(form_.Label1, shownBefore_);
    shownBefore_ = form_.Label1->shownText();

    if (clipboardMode_ && !text.isEmpty()) QGuiApplication::clipboard()->setText(text);
    speakPage(page);
}

void TextOut::silence() {
    speech_.cancel();
    toSay_.clear();
}

void TextOut::skipStopped() {
    if (!speakMode_ || !form_.storyOpen()) return;
    if (const PageState* page = comforts_.history().currentPage()) speakPage(*page);
}

void TextOut::speakPage(const PageState& page) {
    if (!speakMode_) return;
    if (comforts_.pace().skipping()) {
        silence();
        return;
    }
    const QString text = textForTools(page);
    const QString language = comforts_.pageLanguage().toolsLanguage(page);
    if (text.isEmpty() ||
        (page.position == spokenPage_ && page.choice == spokenChoice_ && text == spokenText_))
        return;
    spokenPage_ = page.position;
    spokenChoice_ = page.choice;
    spokenText_ = text;
    speech_.setLanguage(language);
    speech_.cancel();  // the page before is over
    toSay_ = !page.choice ? text
             : language.isEmpty()
                 ? QCoreApplication::translate("tess::TextOut", "選択肢。") +
                       offeredCaptions(page).join(
                           QCoreApplication::translate("tess::TextOut", "。", "between two choices read aloud"))
                 : offeredCaptions(page).join(QStringLiteral(". "));
    voiceWait.reset();
    speechTick();
}

void TextOut::speechTick() {
    speechWait.stop();
    if (toSay_.isEmpty() || !speakMode_) return;
    // The page's own voice first, unless it never ends.
    if (voiceWait.holds(form_.media().voicePlaying())) {
        speechWait.start();
        return;
    }
    // Handed to the speech thread: the window never waits for the service.
    speech_.say(toSay_);
    toSay_.clear();
}

void TextOut::speechFailed(const QString& reason) {
    // Off for this run only: the remembered choice stays as the reader made it.
    speakMode_ = false;
    rememberSpeakOnReady_ = false;
    toSay_.clear();
    speechWait.stop();
    comforts_.notice().show(QCoreApplication::translate("tess::TextOut", "読み上げは使えません: ") + reason, 6000);
    emit comforts_.speakModeChanged();
}

void TextOut::setClipboardMode(bool on) {
    clipboardMode_ = on;
    ReaderPreferences::remember(ReaderPreferences::clipboard, on);
    comforts_.notice().show(on ? QCoreApplication::translate("tess::TextOut", "本文をクリップボードに送ります")
                               : QCoreApplication::translate("tess::TextOut", "本文をクリップボードに送りません"),
                            2000);
    if (on && form_.storyOpen())
        if (const PageState* page = comforts_.history().currentPage()) pageOnScreen(*page);
}

bool TextOut::setSpeakMode(bool on) {
    if (on && speakMode_ && speech_.opened()) return true;
    if (!on) {
        speakMode_ = false;
        rememberSpeakOnReady_ = false;
        toSay_.clear();
        speech_.close();
        ReaderPreferences::remember(ReaderPreferences::speak, false);
        comforts_.notice().show(QCoreApplication::translate("tess::TextOut", "読み上げ: 切"), 2000);
        return true;
    }
    // Connecting goes on in the background; a service that does not answer turns
    // reading aloud off again, and says why.
    speakMode_ = true;
    rememberSpeakOnReady_ = true;
    speech_.open();
    comforts_.notice().show(QCoreApplication::translate("tess::TextOut", "読み上げ: 入"), 2000);
    // The page on screen, at once.
    spokenPage_ = ~0ull;
    if (form_.storyOpen())
        if (const PageState* page = comforts_.history().currentPage()) pageOnScreen(*page);
    return true;
}

// The words on screen outside the story: the text window's line and, in the gallery, its
// page; the picture's number while one is open.
QString TextOut::statusLine() const {
    if (comforts_.navigation().inStory() || form_.Ended) return QString();
    if (form_.CGMode && form_.CGFullView) return QStringLiteral("CG %1").arg(form_.CGSelected);
    QStringList parts;
    for (const QLabel* label : {static_cast<const QLabel*>(form_.Label2), static_cast<const QLabel*>(form_.Label1)})
        if (label->isVisibleTo(&form_) && !label->text().trimmed().isEmpty()) parts << label->text().trimmed();
    return parts.join(QLatin1Char(' '));
}

bool TextOut::tellingChanges(const std::function<bool()>& act) {
    const QString before = statusLine();
    const bool used = act();
    if (const QString after = statusLine(); used && after != before) announceStatus(&form_, after);
    return used;
}

}  // namespace tess

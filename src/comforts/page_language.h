// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page in the language it is read in. While a translation is active, the text
// window shows each line's translation (the original where there is none), wrapped by
// words in a Latin font in the window's own colour and place; a page longer than the
// window is shown in parts, each until the next advance, and the story reads on only
// after the last. The choice's captions are fitted to their labels. T shows the page's
// original instead, a preference shows both (the original under the translation), and
// the translator's view marks the lines not translated yet and names the page's entries.
//
// All of it is only what is shown: the page the story is on, the read record, the saves
// and what the script does next are the script's own, whatever the language. Without a
// translation nothing is drawn differently.

#include "app/japanese_label.h"
#include "scenario/rollback.h"
#include "translation/shown_page.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace tess {

class Comforts;
class MainForm;

class PageLanguage : public QObject {
public:
    PageLanguage(MainForm& form, Comforts& comforts);
    ~PageLanguage() override;

    // The story waits on a page: a page not shown before starts at its first part, in
    // the translation.
    void pageWaiting();
    // A page brought back (a step back, a return from the backlog), shown anew.
    void pageBack();
    // The language changed: the page on screen shown again in it, from its first part.
    void languageChanged();

    // The next part of a page shown in parts; false when it is the last (or whole).
    bool nextPart();
    int partCount() const { return int(parts_.size()); }
    int part() const { return part_; }
    // The rows of each part as the text window shows them (none: the window's own text).
    const QList<QList<JapaneseLabel::ShownLine>>& parts() const { return parts_; }

    // T: the page on screen between its translation and its original. False without a
    // translation of it.
    bool toggleOriginal();
    bool originalShown() const { return originalShown_; }
    bool bilingual() const { return bilingual_; }
    void setBilingual(bool on);
    bool sendBoth() const { return sendBoth_; }
    void setSendBoth(bool on);
    bool translatorView() const { return translatorView_; }
    void setTranslatorView(bool on);
    // The translator's view: the contexts of the page's entries, as a notice. False
    // outside it or without a translation.
    bool showContext();

    // What the reader's tools are given of a page, a caption, and a choice: the text on
    // screen (both, original first, with sendBoth), as one string.
    QString pageText(const QString& pageText, const std::vector<std::uint64_t>& offsets) const;
    QString caption(const QString& caption, std::uint64_t offset) const;
    QStringList captions(const PageState& page) const;
    QString pageText(const PageState& page) const { return pageText(page.pageText, page.lineOffsets); }
    // The language that text is in: the translation's ("en"), or empty for Japanese.
    QString toolsLanguage(const PageState& page) const;

    // How the translator's view marks a line.
    static QColor markOf(translation::LineStanding standing);

private:
    translation::Showing screenShowing() const;
    void show(bool fromStart);
    void layOutPage();
    void showPart();
    void showCaptions();

    MainForm& form_;
    Comforts& comforts_;
    QPointer<MainForm> formAlive_;
    QList<QList<JapaneseLabel::ShownLine>> parts_;
    int part_ = 0;
    bool originalShown_ = false;
    bool bilingual_ = false;
    bool sendBoth_ = false;
    bool translatorView_ = false;
    // Which page is shown: its lines and captions where the script has them.
    std::vector<std::uint64_t> shownLines_;
    std::array<std::uint64_t, 2> shownCaptions_{};
    bool shownChoice_ = false;
    bool anyShown_ = false;
};

}  // namespace tess

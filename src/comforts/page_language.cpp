// SPDX-License-Identifier: GPL-3.0-or-later
#include "comforts/page_language.h"

#include "app/main_form.h"
#include "app/reader_preferences.h"
#include "comforts/comforts.h"
#include "translation/layout.h"

#include <QFontMetricsF>
#include <cmath>

namespace tess {

using translation::LineStanding;
using translation::Showing;

namespace {

// The smallest a caption is made to fit its label: still read at a glance.
constexpr int kCaptionFloorPx = 12;

// The colour the widget draws its text in, from its palette's foreground role; layOutPage dims it
// for original lines shown beside a translation.
QColor ownColour(const QWidget* w) { return w->palette().color(w->foregroundRole()); }

}  // namespace

// The three display preferences are read once here; afterwards only their setters change them.
// formAlive_ is a QPointer to the same form, so the destructor can tell whether the form still
// exists.
PageLanguage::PageLanguage(MainForm& form, Comforts& comforts) : form_(form), comforts_(comforts), formAlive_(&form) {
    const ReaderPreferences prefs;
    bilingual_ = prefs.flag(ReaderPreferences::bilingual);
    sendBoth_ = prefs.flag(ReaderPreferences::sendBoth);
    translatorView_ = prefs.flag(ReaderPreferences::translatorView);
    // The form asks this hook before moving on from a page; it returns nextPart()'s answer, true
    // only when another part was put on screen.
    form_.nextPartOfPage = [this] { return nextPart(); };
    connect(&form_.translation(), &translation::ActiveTranslation::changed, this, &PageLanguage::languageChanged);
}

// Clearing the hook keeps the form from calling into a destroyed PageLanguage; the QPointer is
// null once the form has been destroyed.
PageLanguage::~PageLanguage() {
    // (A window may go before its comforts.)
    if (formAlive_) formAlive_->nextPartOfPage = nullptr;
}

// Fuzzy lines are marked violet, untranslated and missing lines amber. Any other standing gives an
// invalid QColor, which callers test with isValid() to mean "no mark".
QColor PageLanguage::markOf(LineStanding standing) {
    switch (standing) {
    case LineStanding::Fuzzy: return QColor(200, 140, 255);
    case LineStanding::Untranslated:
    case LineStanding::Missing: return QColor(255, 190, 40);
    default: return QColor();
    }
}

// T's original wins over everything; otherwise the bilingual preference chooses both languages or
// the translation alone.
Showing PageLanguage::screenShowing() const {
    if (originalShown_) return Showing::Original;
    return bilingual_ ? Showing::Both : Showing::Translation;
}

// The page is the same one when its line offsets, caption offsets and choice flag all equal what
// show() last recorded. The same page keeps T's state through show(false); a different page starts
// in the translation. Either way it goes back to part 0.
void PageLanguage::pageWaiting() {
    const bool same = anyShown_ && shownLines_ == form_.pageLineOffsets() && shownCaptions_ == form_.captionOffsets() &&
                      shownChoice_ == comforts_.navigation().choicesShown();
    show(!same);
}

void PageLanguage::pageBack() { show(true); }

// Only a page already shown in an open story is redrawn; originalShown_ is cleared even when
// nothing is drawn.
void PageLanguage::languageChanged() {
    originalShown_ = false;
    if (anyShown_ && form_.storyOpen()) show(false);
}

// The page's identity is recorded for the next pageWaiting comparison before it is laid out. Every
// call goes back to the first part and redraws the captions.
void PageLanguage::show(bool fromStart) {
    if (fromStart) originalShown_ = false;
    anyShown_ = true;
    shownLines_ = form_.pageLineOffsets();
    shownCaptions_ = form_.captionOffsets();
    shownChoice_ = comforts_.navigation().choicesShown();
    layOutPage();
    part_ = 0;
    showPart();
    showCaptions();
}

// The page's rows, in parts that each fit the text window: every line wrapped on its
// own (a translator's page break starts a new part), then the rows taken in order while
// they fit the window's height.
void PageLanguage::layOutPage() {
    // Clearing first means every early return leaves no parts, which showPart turns into the
    // window's own text.
    parts_.clear();
    const translation::ActiveTranslation& active = form_.translation();
    if (!active.active()) return;
    const QList<translation::ShownLine> lines =
        translation::shownLines(translation::pageLinesOf(form_.PageText, form_.pageLineOffsets()), active, screenShowing());
    // With a mark anywhere, the page is laid out even when nothing on it is translated, so the
    // marks can show.
    const bool marked = translatorView_ && std::any_of(lines.begin(), lines.end(), [](const translation::ShownLine& l) {
                            return markOf(l.standing).isValid();
                        });
    // Nothing translated and nothing marked: the window's own text, as ever.
    if (!translation::anyTranslated(lines) && !marked) return;

    JapaneseLabel* window = form_.Label1;
    const QRect area = window->contentsRect();
    const QFont japanese = window->font();
    // pixelSize() is -1 for a font set in points; QFontInfo gives the resolved pixel size, so the
    // Latin font matches the window's.
    const QFont latin = translation::latinFont(japanese.pixelSize() > 0 ? japanese.pixelSize() : QFontInfo(japanese).pixelSize());
    const QFontMetricsF latinMetrics(latin), japaneseMetrics(japanese);
    const translation::Measure latinMeasure = translation::measureOf(latin);
    QColor under = ownColour(window);
    // Alpha 170 of 255 dims original lines under their translation.
    under.setAlpha(170);

    QList<JapaneseLabel::ShownLine> part;
    qreal used = 0;
    // An empty part is never appended, so parts_ holds no empty entries.
    auto breakPart = [&] {
        if (part.isEmpty()) return;
        parts_.append(part);
        part.clear();
        used = 0;
    };
    // A row of n lines needs step*(n-1) plus one line's height. Example: window height 100, step
    // 20, height 18: at used 80 a one-line row needs 98 and fits; at used 100 it needs 118, so the
    // part is closed first. A row taller than the window still gets a part of its own.
    auto place = [&](const JapaneseLabel::ShownLine& row, int rows, const QFontMetricsF& m) {
        const qreal step = std::ceil(m.lineSpacing());
        if (!part.isEmpty() && used + step * (rows - 1) + m.height() > area.height()) breakPart();
        part.append(row);
        used += step * rows;
    };
    for (const translation::ShownLine& line : lines) {
        // The translator's mark comes first; without one, only original lines take the dimmed
        // colour.
        QColor colour = translatorView_ ? markOf(line.standing) : QColor();
        if (!colour.isValid() && line.original) colour = under;
        if (translation::isJapanese(line.text)) {
            const qreal w = japaneseMetrics.horizontalAdvance(line.text);
            // Japanese text is not wrapped here; its rows are counted from its width: 950 px in a
            // 400 px window gives ceil(2.375) = 3 rows. The 1e-9 keeps an exact 800 px at 2 rows,
            // and a zero-width window counts 1.
            const int rows = area.width() > 0 ? std::max(1, int(std::ceil(w / area.width() - 1e-9))) : 1;
            place({line.text, japanese, colour}, rows, japaneseMetrics);
            continue;
        }
        // The box is 1<<20 px tall, so the part-filling below, not layOutPage's height, decides
        // where the window runs out.
        const QList<QStringList> pages =
            translation::layOutPage({line.text}, latinMeasure, translation::TextBox{qreal(area.width()), 1 << 20});
        for (qsizetype p = 0; p < pages.size(); ++p) {
            if (p > 0) breakPart();
            for (const QString& row : pages[p]) place({row, latin, colour}, 1, latinMetrics);
        }
    }
    // The last part is still open after the loop.
    breakPart();
}

void PageLanguage::showPart() {
    // An empty list leaves the label on its own text.
    form_.Label1->showLines(parts_.isEmpty() ? QList<JapaneseLabel::ShownLine>() : parts_[part_]);
}

void PageLanguage::showCaptions() {
    const translation::ActiveTranslation& active = form_.translation();
    for (int i : {0, 1}) {
        ClickLabel* label = form_.lblSel[std::size_t(i)];
        QList<JapaneseLabel::ShownLine> rows;
        const std::uint64_t offset = form_.captionOffsets()[std::size_t(i)];
        // A caption is redrawn only with a translation active, a choice on screen and text in its
        // label; otherwise the empty rows leave the label's own text.
        if (active.active() && comforts_.navigation().choicesShown() && !label->text().isEmpty()) {
            // With T's original shown, no translation is looked up and the original caption stays.
            const std::optional<QString> text = originalShown_ ? std::nullopt : active.translate(offset);
            if (text) {
                const QFont own = label->font();
                QFont font = translation::latinFont(own.pixelSize() > 0 ? own.pixelSize() : QFontInfo(own).pixelSize());
                const translation::FittedCaption fit =
                    translation::fitCaption(*text, font, QSizeF(label->contentsRect().size()), kCaptionFloorPx);
                // fitCaption may shrink the text down to kCaptionFloorPx.
                font.setPixelSize(fit.pixelSize);  // the size it was measured to fit at
                for (const QString& row : fit.lines) rows.append({row, font, QColor()});
            } else if (translatorView_ && !originalShown_) {
                const translation::PageLine line{label->text(), offset};
                const auto shown = translation::shownLines({line}, active, Showing::Translation);
                if (const QColor mark = markOf(shown.value(0).standing); mark.isValid())
                    rows.append({label->text(), label->font(), mark});
            }
        }
        label->showLines(rows);
    }
}

bool PageLanguage::nextPart() {
    // False at the last part, or when the label is not showing substituted lines (a page laid out
    // with no parts).
    if (part_ + 1 >= parts_.size() || !form_.Label1->showsOtherLines()) return false;
    ++part_;
    showPart();
    // The story waits again, on the part: reading on by itself takes its time over it,
    // and the reader's tools are told of it.
    comforts_.pace().pageShown(form_.Label1->shownText());
    // The reader's tools get the current history page again, now that more of it is on screen.
    if (const PageState* page = comforts_.history().currentPage()) comforts_.textOut().pageOnScreen(*page);
    return true;
}

bool PageLanguage::toggleOriginal() {
    // Flips with any active translation, even when this page has none; the layout then yields no
    // parts and the original stays.
    if (!form_.translation().active() || !form_.storyOpen()) return false;
    originalShown_ = !originalShown_;
    layOutPage();
    part_ = 0;
    showPart();
    showCaptions();
    if (const PageState* page = comforts_.history().currentPage()) comforts_.textOut().pageOnScreen(*page);
    return true;
}

void PageLanguage::setBilingual(bool on) {
    bilingual_ = on;
    ReaderPreferences::remember(ReaderPreferences::bilingual, on);
    if (anyShown_ && form_.storyOpen()) show(false);
}

void PageLanguage::setSendBoth(bool on) {
    sendBoth_ = on;
    ReaderPreferences::remember(ReaderPreferences::sendBoth, on);
}

void PageLanguage::setTranslatorView(bool on) {
    translatorView_ = on;
    ReaderPreferences::remember(ReaderPreferences::translatorView, on);
    if (anyShown_ && form_.storyOpen()) show(false);
}

bool PageLanguage::showContext() {
    const translation::ActiveTranslation& active = form_.translation();
    if (!translatorView_ || !active.active() || !form_.storyOpen()) return false;
    QStringList contexts;
    // Offsets without an entry add nothing.
    auto add = [&](std::uint64_t offset) {
        if (const translation::ScriptEntry* entry = active.entry(offset)) contexts << entry->context;
    };
    if (comforts_.navigation().choicesShown()) {
        for (std::uint64_t offset : form_.captionOffsets()) add(offset);
    } else {
        for (std::uint64_t offset : form_.pageLineOffsets()) add(offset);
    }
    // "-" stands for a page where no entry was found.
    if (contexts.isEmpty()) contexts << QStringLiteral("-");
    comforts_.notice().show(QStringLiteral("msgctxt: ") + contexts.join(QStringLiteral(", ")), 6000);
    return true;
}

// ---- for the reader's tools ----

QString PageLanguage::pageText(const QString& text, const std::vector<std::uint64_t>& offsets) const {
    const translation::ActiveTranslation& active = form_.translation();
    if (!active.active()) return text;
    const QList<translation::PageLine> lines = translation::pageLinesOf(text, offsets);
    // Both languages are never asked for here: the original is prefixed separately below.
    const Showing showing = originalShown_ ? Showing::Original : Showing::Translation;
    const QList<translation::ShownLine> shown = translation::shownLines(lines, active, showing);
    // An untranslated page comes back unchanged, without the trailing line end added below.
    if (!translation::anyTranslated(shown)) return text;
    QString out = translation::textOf(shown);
    // Original first, then the translation, one line end between and one after.
    if (sendBoth_ || (bilingual_ && !originalShown_))
        out = translation::textOf(translation::shownLines(lines, active, Showing::Original)) + QLatin1Char('\n') + out;
    return out + QLatin1Char('\n');
}

QString PageLanguage::caption(const QString& caption, std::uint64_t offset) const {
    const translation::ActiveTranslation& active = form_.translation();
    if (!active.active() || caption.isEmpty() || originalShown_) return caption;
    const std::optional<QString> text = active.translate(offset);
    if (!text) return caption;
    // The original and its translation are joined by one space.
    return sendBoth_ || bilingual_ ? caption + QLatin1Char(' ') + *text : *text;
}

QStringList PageLanguage::captions(const PageState& page) const {
    QStringList out;
    for (int i : {0, 1})
        if (page.captionShown[std::size_t(i)]) out << caption(page.captions[std::size_t(i)], page.captionOffsets[std::size_t(i)]);
    return out;
}

QString PageLanguage::toolsLanguage(const PageState& page) const {
    const translation::ActiveTranslation& active = form_.translation();
    // Empty means Japanese: no translation, or T's original on screen.
    if (!active.active() || originalShown_) return QString();
    const translation::Showing showing = Showing::Translation;
    // On a choice the captions decide; otherwise the page's lines do.
    const bool translated =
        page.choice ? std::any_of(page.captionOffsets.begin(), page.captionOffsets.end(),
                                  [&](std::uint64_t o) { return active.translate(o).has_value(); })
                    : translation::anyTranslated(translation::shownLines(
                          translation::pageLinesOf(page.pageText, page.lineOffsets), active, showing));
    return translated ? active.language() : QString();
}

}  // namespace tess

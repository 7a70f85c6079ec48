// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/text_template.h"

#include "translation/gettext_po.h"
#include "translation/layout.h"

namespace tess::translation {

namespace {

// This is the value given to Project-Id-Version in each header written here.
const char kProject[] = "Tessaroon datafile";

// Each script entry becomes one PO entry: its context and text, its translation, a reference
// "datafile:<line>" taken from its script line number, and its note.
std::vector<PoEntryOut> entriesOut(const std::vector<ScriptEntry>& entries,
                                   const std::function<QString(const ScriptEntry&)>& translate) {
    std::vector<PoEntryOut> out;
    out.reserve(entries.size());
    for (const ScriptEntry& e : entries) {
        // An empty `translate` gives every entry an empty translation. This is how the template is
        // written.
        out.push_back({e.context, e.text, translate ? translate(e) : QString(),
                       {QStringLiteral("datafile:%1").arg(e.line)}, e.note});
    }
    return out;
}

// The multi-argument arg fills %1 to %5 in order: project, date, translator, team, language.
// Report-Msgid-Bugs-To is left empty.
QString headerText(const QString& language, const QString& translator, const QString& team, const QString& date) {
    return QStringLiteral(
               "Project-Id-Version: %1\n"
               "Report-Msgid-Bugs-To: \n"
               "PO-Revision-Date: %2\n"
               "Last-Translator: %3\n"
               "Language-Team: %4\n"
               "Language: %5\n"
               "MIME-Version: 1.0\n"
               "Content-Type: text/plain; charset=UTF-8\n"
               "Content-Transfer-Encoding: 8bit\n")
        .arg(QLatin1String(kProject), date, translator, team, language);
}

}  // namespace

// The page-break marker is put into the header's text from `kPageBreak`, the same constant
// `textOf` drops lines by.
QString templateHeaderComment() {
    return QStringLiteral(
               "The text of the game Tessaroon, one entry per line of its script \"datafile\"\n"
               "and per choice caption, in the order of the script.\n"
               "msgctxt: the label before the line and its number among identical lines\n"
               "since that label (\"|1\": before the first label; \"choice\": a caption).\n"
               "Leave an entry empty to show the original line.\n"
               "A translation is wrapped by words to the text window; a line end (\\n)\n"
               "breaks the line there, and a line of only %1 starts a new page\n"
               "(the reader clicks to read on). A page that does not fit the window is\n"
               "split by itself.\n"
               "Pictures in a folder beside this file named as it without \".po\"\n"
               "(en/Data/NewGame.bmp beside en.po) replace the game's of the same name.\n"
               "The player reads this file again each time it is saved (or on F5).")
        .arg(QString::fromUtf16(kPageBreak));
}

// The header gets gettext's usual placeholder fields and an empty language. The result is that of
// `writePoFile`: empty when the write succeeded.
QString writeTemplate(const std::vector<ScriptEntry>& entries, const std::string& path) {
    return writePoFile(path,
                       headerText(QString(), QStringLiteral("FULL NAME <EMAIL@ADDRESS>"),
                                  QStringLiteral("LANGUAGE <LL@li.org>"), QStringLiteral("YEAR-MO-DA HO:MI+ZONE")),
                       templateHeaderComment(), true, entriesOut(entries, {}));
}

// The header comment is the same one the template uses, but the header fields come from `info` and
// each translation from `translate`.
QString writeTranslation(const std::vector<ScriptEntry>& entries,
                         const std::function<QString(const ScriptEntry&)>& translate, const TranslationInfo& info,
                         const std::string& path) {
    return writePoFile(path, headerText(info.language, info.translator, info.team, info.revisionDate),
                       templateHeaderComment(), false, entriesOut(entries, translate));
}

}  // namespace tess::translation

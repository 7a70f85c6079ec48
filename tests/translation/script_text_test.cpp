// SPDX-License-Identifier: GPL-3.0-or-later
// The entries a translation is keyed by: one per text line and caption, in script order,
// with keys that hold when the script around them changes.
#include "platform/cp932.h"
#include "translation/script_text.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace tess::translation {
namespace {

LineReader scriptOf(std::initializer_list<QString> lines) {
    std::string bytes;
    for (const QString& l : lines) bytes += encodeCp932(l) + "\r\n";
    return LineReader::fromBytes(bytes);
}

std::vector<ScriptEntry> entriesOf(std::initializer_list<QString> lines) {
    LineReader r = scriptOf(lines);
    return scriptEntries(r);
}

QStringList keys(const std::vector<ScriptEntry>& entries) {
    QStringList out;
    for (const auto& e : entries) out << e.context + u' ' + e.text;
    return out;
}

const std::initializer_list<QString> kFixture = {
    QStringLiteral(".c 3"),
    QStringLiteral("「はい」"),
    QStringLiteral(""),
    QStringLiteral("　"),
    QStringLiteral("海を見た。"),
    QStringLiteral(".k"),
    QStringLiteral("「はい」"),
    QStringLiteral(".k"),
    QStringLiteral(".p 1"),
    QStringLiteral(".c 4"),
    QStringLiteral(".s"),
    QStringLiteral("*cliff"),
    QStringLiteral("「はい」"),
    QStringLiteral("Skip"),
    QStringLiteral(".いいえ"),
    QStringLiteral("「はい」"),
    QStringLiteral(".*cliff"),
    QStringLiteral(".a 7"),
    QStringLiteral("「はい」"),
    QStringLiteral(".k"),
};

TEST(ScriptText, EveryShownLineAndCaptionInOrderWithIdenticalLinesToldApart) {
    const auto entries = entriesOf(kFixture);
    EXPECT_EQ(keys(entries), (QStringList{
                                 QStringLiteral("|1 「はい」"),
                                 QStringLiteral("|1 海を見た。"),
                                 QStringLiteral("|2 「はい」"),
                                 QStringLiteral("|choice 1 「はい」"),
                                 QStringLiteral("|choice 1 .いいえ"),  // a caption is never a command
                                 QStringLiteral("*cliff|1 「はい」"),
                             }));
    // Lines of nothing but blanks have nothing to translate; the block's targets and its
    // fifth line are never shown.
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0].line, 2);
    EXPECT_EQ(entries[1].line, 5);
    EXPECT_EQ(entries[3].kind, EntryKind::Caption);
    EXPECT_EQ(entries[3].line, 13);
    EXPECT_EQ(entries[5].line, 19);
    // The page read finds a line's entry by where the line starts in the file.
    LineReader r = scriptOf(kFixture);
    for (const ScriptEntry& e : entries) {
        r.seek(e.offset);
        EXPECT_EQ(keyText(r.readLine(), e.kind), e.text);
        EXPECT_EQ(entryAt(entries, e.offset), &e);
    }
    EXPECT_EQ(entryAt(entries, 0), nullptr);  // ".c 3"
    EXPECT_EQ(entryAt(entries, entries[0].offset + 1), nullptr);
}

TEST(ScriptText, NotesSayWhatIsShownAndWhatCameBefore) {
    const auto entries = entriesOf(kFixture);
    EXPECT_EQ(entries[0].note, QStringLiteral("Picture: data\\003.jpg"));
    EXPECT_EQ(entries[1].note, QStringLiteral("Picture: data\\003.jpg\nAfter: “「はい」”"));
    EXPECT_EQ(entries[3].note, QStringLiteral("Choice 1 of 2: leads to the label *cliff\nAsked after: “「はい」”"));
    EXPECT_EQ(entries[4].note,
              QStringLiteral("Choice 2 of 2: the story goes on after the choice\nAsked after: “「はい」”"));
    EXPECT_TRUE(entries[5].note.startsWith(QStringLiteral("Picture: data\\008.jpg (after a transition from data\\007.jpg)")));
}

TEST(ScriptText, KeysHoldWhenTheScriptChangesElsewhere) {
    const auto before = keys(entriesOf(kFixture));
    // New lines and pages before, a changed picture, and a line inserted between the
    // label and its lines: every key but the new lines' stays as it was.
    const auto after = keys(entriesOf({
        QStringLiteral("新しい朝。"),
        QStringLiteral(".k"),
        QStringLiteral(".c 9"),
        QStringLiteral("「はい」"),
        QStringLiteral(""),
        QStringLiteral("海を見た。"),
        QStringLiteral(".k"),
        QStringLiteral("「はい」"),
        QStringLiteral(".k"),
        QStringLiteral(".p 1"),
        QStringLiteral(".c 4"),
        QStringLiteral(".s"),
        QStringLiteral("*cliff"),
        QStringLiteral("「はい」"),
        QStringLiteral("Skip"),
        QStringLiteral(".いいえ"),
        QStringLiteral("-"),
        QStringLiteral(".*cliff"),
        QStringLiteral("風がふいた。"),
        QStringLiteral(".a 7"),
        QStringLiteral("「はい」"),
        QStringLiteral(".k"),
    }));
    for (const QString& key : before) EXPECT_TRUE(after.contains(key)) << key.toStdString();
    EXPECT_EQ(after.size(), before.size() + 2);
}

TEST(ScriptText, DamagedScriptsGiveEntriesWithoutFailing) {
    // A choice block cut short, a NUL in a line, bytes that are no Shift-JIS.
    LineReader r = LineReader::fromBytes(std::string("a\0b\r\n\x82\r\n.s\r\nSkip\r\n", 14));
    const auto entries = scriptEntries(r);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, QStringLiteral("a\uFFFDb"));
    EXPECT_EQ(entries[1].text, QStringLiteral("\uFFFD"));
}

}  // namespace
}  // namespace tess::translation

// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's guides (the README's key and gamepad tables, the manual page) list the
// bindings the action tables make: every key bound is named there beside what it does,
// and every key named there is bound.
#include "comforts/actions.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace tess::test {
namespace {

QString readSource(const char* path) {
    QFile file(QStringLiteral(TESSAROON_SOURCE_DIR "/") + QLatin1String(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return QString::fromUtf8(file.readAll());
}

// The text from the line starting with `from` up to the next line starting with `until`.
QString section(const QString& text, const QString& from, const QString& until) {
    const qsizetype start = text.indexOf(QLatin1Char('\n') + from);
    EXPECT_GE(start, 0) << from.toStdString();
    const qsizetype end = text.indexOf(QLatin1Char('\n') + until, start + 1);
    return text.mid(start, end < 0 ? -1 : end - start);
}

struct Row {
    QStringList keys;
    QString does;
};

// A Markdown table's rows (its header and rule left out): the first column split into its
// names, "arrows" into the four of them.
std::vector<Row> tableRows(const QString& text) {
    std::vector<Row> rows;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("| ")) || line.startsWith(QLatin1String("|---"))) continue;
        const QStringList cells = line.mid(2).split(QLatin1String(" | "));
        if (cells.size() < 2 || cells[0] == QLatin1String("key") || cells[0] == QLatin1String("control")) continue;
        Row row{{}, cells[1]};
        for (QString name : cells[0].split(QLatin1String(", "))) {
            name.remove(QRegularExpression(QStringLiteral("\\s*\\(.*\\)")));
            name.remove(QRegularExpression(QStringLiteral("^then ")));
            if (name == QLatin1String("arrows")) row.keys << QStringLiteral("Up") << QStringLiteral("Down") << QStringLiteral("Left") << QStringLiteral("Right");
            else row.keys << name.trimmed();
        }
        rows.push_back(row);
    }
    return rows;
}

// How the guides say what an action does.
QRegularExpression doesWords(ReaderAction action) {
    using A = ReaderAction;
    static const std::map<A, const char*> words = {
        {A::Advance, "next page"}, {A::NextPage, "next page|turn the page"}, {A::Activate, "press|next page"},
        {A::ChooseFirst, "choice"}, {A::ChooseSecond, "choice"}, {A::FocusNext, "frame"}, {A::FocusPrevious, "frame"},
        {A::FrameUp, "frame"}, {A::FrameDown, "frame"}, {A::FrameLeft, "frame|page"}, {A::FrameRight, "frame|page"},
        {A::Back, "back"}, {A::MenuBar, "menu bar"}, {A::Skip, "skip"}, {A::Auto, "auto|reading on by itself"},
        {A::StepBack, "page back|turn the page"}, {A::Backlog, "backlog|last (200 )?pages"},
        {A::HideText, "hides? the text window"}, {A::Clipboard, "clipboard"}, {A::Speech, "aloud"},
        {A::Settings, "環境設定|settings window"}, {A::Screenshot, "screenshot"}, {A::FullScreen, "full screen"},
        {A::Fit, "fitting"}, {A::ScaleUp, "scale"}, {A::ScaleDown, "scale"}, {A::ReloadTranslation, "translation"},
        {A::Original, "translation and the original"}, {A::EntryContext, "msgctxt"},
    };
    return QRegularExpression(QString::fromUtf8(words.at(action)), QRegularExpression::CaseInsensitiveOption);
}

// `name` as a word of `text` (so that the key A is not found in "Alt").
bool names(const QString& text, const QString& name) {
    return text.contains(QRegularExpression(QStringLiteral("(?<![\\w+=])") + QRegularExpression::escape(name) +
                                            QStringLiteral("(?![\\w+=])")));
}

// A binding the guides list as a key of its own: a key with Shift held is that key turned
// back (Shift+Tab is its own name).
bool listed(const KeyBinding& binding) { return !(binding.modifiers & Qt::ShiftModifier); }

QString wheelName(WheelTurn turn) {
    return turn == WheelTurn::Toward ? QStringLiteral("wheel toward you") : QStringLiteral("wheel away from you");
}

TEST(KeyGuide, TheReadmeListsEveryBindingBesideWhatItDoes) {
    const QString readme = readSource("README.md");
    const std::vector<Row> keys = tableRows(section(readme, QStringLiteral("### Keys, skip"), QStringLiteral("#")));
    const QString window = section(readme, QStringLiteral("### Window size"), QStringLiteral("#"));
    ASSERT_FALSE(keys.empty());
    const auto inTable = [&keys](const QString& name, ReaderAction action) {
        return std::any_of(keys.begin(), keys.end(), [&](const Row& row) {
            return row.keys.contains(name) && row.does.contains(doesWords(action));
        });
    };
    std::set<QString> bound;
    for (const KeyBinding& binding : keyBindings()) {
        if (!listed(binding)) continue;
        const QString name = keyName(binding);
        bound.insert(name);
        // The window's commands are told of where the window's size is.
        const bool found = inTable(name, binding.action) ||
                           (isWindowCommand(binding.action) && names(window, name) && window.contains(doesWords(binding.action)));
        EXPECT_TRUE(found) << name.toStdString();
    }
    for (const WheelBinding& binding : wheelBindings()) {
        bound.insert(wheelName(binding.turn));
        EXPECT_TRUE(inTable(wheelName(binding.turn), binding.action)) << wheelName(binding.turn).toStdString();
    }
    bound.insert(QStringLiteral("right click"));  // the mouse's
    for (const Row& row : keys)
        for (const QString& name : row.keys) EXPECT_TRUE(bound.count(name)) << "not bound: " << name.toStdString();

    // The gamepad's table: what each of its actions does, and nothing else.
    const std::vector<Row> pad = tableRows(section(readme, QStringLiteral("### Gamepads"), QStringLiteral("#")));
    ASSERT_FALSE(pad.empty());
    for (const PadBinding& binding : padBindings())
        EXPECT_TRUE(std::any_of(pad.begin(), pad.end(), [&](const Row& row) { return row.does.contains(doesWords(binding.action)); }))
            << int(binding.action);
    for (const Row& row : pad)
        EXPECT_TRUE(std::any_of(padBindings().begin(), padBindings().end(),
                                [&](const PadBinding& b) { return row.does.contains(doesWords(b.action)); }))
            << row.does.toStdString();
}

TEST(KeyGuide, TheManualPageNamesEveryBinding) {
    const QString manual = readSource("desktop/tessaroon.6.in");
    // (Its lines broken anywhere, as groff fills them.)
    const QString keys = section(manual, QStringLiteral(".SH OPTIONS"), QStringLiteral(".SH GAMEPADS")).simplified();
    for (const KeyBinding& binding : keyBindings()) {
        if (!listed(binding)) continue;
        const QString name = keyName(binding);
        const bool arrow = QStringList{QStringLiteral("Up"), QStringLiteral("Down"), QStringLiteral("Left"),
                                       QStringLiteral("Right")}
                               .contains(name);
        EXPECT_TRUE(names(keys, name) || (arrow && keys.contains(QLatin1String("arrows")))) << name.toStdString();
    }
    const QString pad = section(manual, QStringLiteral(".SH GAMEPADS"), QStringLiteral(".SH")).simplified();
    for (const PadBinding& binding : padBindings())
        EXPECT_TRUE(pad.contains(doesWords(binding.action))) << int(binding.action);
}

}  // namespace
}  // namespace tess::test

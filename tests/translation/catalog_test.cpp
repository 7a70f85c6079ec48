// SPDX-License-Identifier: GPL-3.0-or-later
// The translator's round: the template the player writes, gettext's own tools over it,
// a translation read back, and every way a translation file can be wrong.
#include "platform/cp932.h"
#include "support/game_dir.h"
#include "support/held_fifo.h"
#include "translation/catalog.h"
#include "translation/gettext_po.h"
#include "translation/text_template.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tess::translation {
namespace {

// Result of one tool run; a status of -1 stands for a run that did not end within the wait or did
// not exit normally, so no check can mistake it for the success code 0.
struct ToolRun {
    int status = -1;
    QString out;
    QString err;
};

// Starts the program and waits at most 60 seconds; on timeout it returns at once with status -1
// and empty output, so a hung gettext tool fails the test instead of stalling it.
ToolRun run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    ToolRun r;
    if (!p.waitForFinished(60000)) return r;
    // exitCode() only means something after a normal exit; a crashed tool is mapped to -1.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Paths go to the tools as QStrings; fromStdString reads the native path bytes as UTF-8.
QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// A script that cannot be opened gives no entries rather than an error, so a later count check
// such as the one for seven entries is what fails.
std::vector<ScriptEntry> entriesOfFile(const std::filesystem::path& datafile) {
    auto r = LineReader::open(datafile);
    return r ? scriptEntries(*r) : std::vector<ScriptEntry>{};
}

// A file that does not read is recorded as a non-fatal failure, and an empty catalog parsed from
// empty text is returned so the caller keeps running; its checks then fail on the missing
// translations.
Catalog load(const std::filesystem::path& po) {
    auto read = Catalog::read(po);
    if (auto* problem = std::get_if<CatalogProblem>(&read)) {
        ADD_FAILURE() << problem->message().toStdString();
        return std::get<Catalog>(Catalog::parse("", QStringLiteral("empty")));
    }
    return std::get<Catalog>(std::move(read));
}

// Fills a template as a translator's script would: every entry "EN:" and its text,
// through gettext's own reader and writer.
void fill(const std::filesystem::path& pot, const std::filesystem::path& po) {
    // ASSERT in a void helper only returns from it; a bad template leaves the .po file unwritten,
    // and the load that follows reports that.
    const PoRead read = readPoFile(pot.string());
    ASSERT_TRUE(read.opened && read.errors.empty());
    std::vector<PoEntryOut> out;
    // Each message keeps its context and id and gets "EN:" plus the id as its translation, so
    // 海を見た。 becomes EN:海を見た。 and the test can predict every translated text.
    for (const PoMessage& m : read.messages) out.push_back({m.context, m.id, QStringLiteral("EN:") + m.id, {}, {}});
    // The header declares UTF-8 and Language: en, which Catalog::language() must later report;
    // writePoFile's empty return string means no error.
    ASSERT_EQ(writePoFile(po.string(),
                          QStringLiteral("Project-Id-Version: test\nLanguage: en\nMIME-Version: 1.0\n"
                                         "Content-Type: text/plain; charset=UTF-8\n"
                                         "Content-Transfer-Encoding: 8bit\n"),
                          {}, false, out),
              QString());
}

// The game folder holds only the script, and templates and translations go into the separate work
// folder, so tests can check the game folder is left as it was.
class CatalogTest : public ::testing::Test {
protected:
    test::GameDir game;
    test::GameDir work;

    void writeScript(std::initializer_list<QString> lines) { game.script(lines); }
    // extractText answers nullopt when it succeeds; EXPECT rather than ASSERT keeps the helper
    // able to return the path, and a failure still marks the test.
    std::filesystem::path extract(const std::string& name) {
        const auto pot = work.path() / name;
        EXPECT_EQ(extractText(game.path(), pot.string()), std::nullopt);
        return pot;
    }
};

TEST_F(CatalogTest, TemplatePassesGettextsChecksAndRoundTrips) {
    // The script holds a line repeated on two pages, quotes, a backslash and a tab that the
    // template must escape, and a choice block with a label; together they yield the seven entries
    // checked below.
    writeScript({QStringLiteral(".c 1"), QStringLiteral("「はい」"), QStringLiteral("海を見た。"), QStringLiteral(".k"),
                 QStringLiteral("「はい」"), QStringLiteral("\"引用\" と \\ と\ttab"), QStringLiteral(".k"),
                 QStringLiteral(".s"), QStringLiteral("*a"), QStringLiteral("右へ"), QStringLiteral("Skip"),
                 QStringLiteral("左へ"), QStringLiteral("-"), QStringLiteral(".*a"), QStringLiteral("「はい」"),
                 QStringLiteral(".E")});
    const auto pot = extract("t.pot");
    // msgfmt --check validates the template's syntax and header; the compiled output is thrown
    // away into /dev/null.
    const ToolRun check = run(QStringLiteral("msgfmt"), {QStringLiteral("--check"), QStringLiteral("-o"),
                                                     QStringLiteral("/dev/null"), q(pot)});
    EXPECT_EQ(check.status, 0) << check.err.toStdString();
    // msgcat is a second gettext reader that must accept the same template.
    const ToolRun cat = run(QStringLiteral("msgcat"), {q(pot)});
    EXPECT_EQ(cat.status, 0) << cat.err.toStdString();

    const auto po = work.path() / "en.po";
    fill(pot, po);
    // The filled file, written by the gettext reader and writer, must also pass the format and
    // domain checks.
    const ToolRun checkPo = run(QStringLiteral("msgfmt"), {QStringLiteral("--check-format"), QStringLiteral("--check-domain"),
                                                       QStringLiteral("-o"), QStringLiteral("/dev/null"), q(po)});
    EXPECT_EQ(checkPo.status, 0) << checkPo.err.toStdString();
    const Catalog catalog = load(po);
    EXPECT_EQ(catalog.language(), QStringLiteral("en"));
    const auto entries = entriesOfFile(game.path() / "datafile");
    ASSERT_EQ(entries.size(), 7u);
    for (const ScriptEntry& e : entries)
        EXPECT_EQ(catalog.translate(e), std::optional(QStringLiteral("EN:") + e.text)) << e.context.toStdString();
    EXPECT_FALSE(catalog.isForAnotherGame(entries));
}

TEST_F(CatalogTest, AfterAPatchAndMsgmergeChangedLinesFallBackAndTheRestStaysTranslated) {
    // The old script: a first page of two lines, then a page under label *b with a repeated line
    // and one more line.
    writeScript({QStringLiteral("朝が来た。"), QStringLiteral("海を見た。"), QStringLiteral(".k"), QStringLiteral(".*b"),
                 QStringLiteral("「はい」"), QStringLiteral("「はい」"), QStringLiteral("風がふいた。"), QStringLiteral(".k")});
    const auto po = work.path() / "en.po";
    // The translation is made from the unpatched script and kept while the script changes.
    fill(extract("old.pot"), po);
    const Catalog old = load(po);

    // The patch: a new page first, a line changed, a line removed.
    writeScript({QStringLiteral("序章。"), QStringLiteral(".k"), QStringLiteral("朝が来た。"),
                 QStringLiteral("海を見ていた。"), QStringLiteral(".k"), QStringLiteral(".*b"), QStringLiteral("「はい」"),
                 QStringLiteral("「はい」"), QStringLiteral(".k")});
    const auto patched = entriesOfFile(game.path() / "datafile");
    // Without msgmerge: the lines whose text the old file has are translated, the others
    // fall back to the original.
    auto shown = [&](const Catalog& c) {
        QStringList out;
        // Where the catalog has nothing, the original text is what the player sees.
        for (const auto& e : patched) out << c.translate(e).value_or(e.text);
        return out;
    };
    // The new first line and the changed line show their originals; the line that moved to the
    // second page and the label's lines keep their translations; the removed line is simply
    // absent.
    const QStringList expected = {QStringLiteral("序章。"), QStringLiteral("EN:朝が来た。"), QStringLiteral("海を見ていた。"),
                                  QStringLiteral("EN:「はい」"), QStringLiteral("EN:「はい」")};
    EXPECT_EQ(shown(old), expected);

    const auto merged = work.path() / "merged.po";
    // msgmerge brings the old translation onto the new template, as a translator would after a
    // patch.
    const ToolRun merge = run(QStringLiteral("msgmerge"), {QStringLiteral("--quiet"), QStringLiteral("-o"), q(merged), q(po),
                                                      q(extract("new.pot"))});
    ASSERT_EQ(merge.status, 0) << merge.err.toStdString();
    // The merged file must show exactly what the old one did, so nothing msgmerge guesses for the
    // changed line, such as a fuzzy match, counts as translated.
    EXPECT_EQ(shown(load(merged)), expected);
}

TEST_F(CatalogTest, UntranslatedAndFuzzyEntriesShowTheOriginal) {
    const auto po = work.path() / "x.po";
    // The file holds the header, an empty translation, a fuzzy one, the same text translated in
    // another context, a plain translation and an obsolete #~ entry.
    work.write("x.po",
               "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\nLanguage: pt_BR\\n\"\n\n"
               "msgctxt \"|1\"\nmsgid \"一\"\nmsgstr \"\"\n\n"
               "#, fuzzy\nmsgctxt \"|1\"\nmsgid \"二\"\nmsgstr \"dois\"\n\n"
               "msgctxt \"|2\"\nmsgid \"二\"\nmsgstr \"dois\"\n\n"
               "msgctxt \"|1\"\nmsgid \"三\"\nmsgstr \"três\"\n\n"
               "#~ msgctxt \"|1\"\n#~ msgid \"四\"\n#~ msgstr \"quatro\"\n");
    const Catalog c = load(po);
    EXPECT_EQ(c.language(), QStringLiteral("pt_BR"));
    EXPECT_EQ(c.translate(QStringLiteral("|1"), QStringLiteral("一")), std::nullopt);
    // A fuzzy entry counts as no translation, and the catalog does not take the text's translation
    // from context |2 in its place.
    EXPECT_EQ(c.translate(QStringLiteral("|1"), QStringLiteral("二")), std::nullopt);  // fuzzy, though |2 has it
    EXPECT_EQ(c.translate(QStringLiteral("|2"), QStringLiteral("二")), QStringLiteral("dois"));
    // A context the file does not know (a renamed label) finds the text's one translation.
    EXPECT_EQ(c.translate(QStringLiteral("*new|1"), QStringLiteral("三")), QStringLiteral("três"));
    EXPECT_EQ(c.translate(QStringLiteral("|1"), QStringLiteral("四")), std::nullopt);  // obsolete
    EXPECT_EQ(c.translate(QStringLiteral("|1"), QStringLiteral("五")), std::nullopt);
    // The obsolete entry and the header are not counted, so four entries remain; only |2 二 and |1
    // 三 have usable translations, which gives two.
    EXPECT_EQ(c.entryCount(), 4);
    EXPECT_EQ(c.translatedCount(), 2);
}

TEST_F(CatalogTest, BadFilesGiveOneClearProblemAndNoCatalog) {
    const std::string header = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    work.write("syntax.po", header + "msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"c\nmsgstr \"d\"\n");
    work.write("latin1.po", header + "msgid \"a\"\nmsgstr \"caf\xE9\"\n");
    // A header that declares another charset is refused as a whole file, with no line number.
    work.write("charset.po", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\nmsgid \"a\"\nmsgstr \"b\"\n");
    work.write("dup.po", header + "msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"a\"\nmsgstr \"c\"\n");
    // The length 22 is given so that the embedded NUL is kept; 10 bytes for the msgid line and 12
    // for the msgstr line.
    work.write("nul.po", header + std::string("msgid \"a\"\nmsgstr \"b\0\"\n", 22));
    const auto huge = work.path() / "huge.po";
    work.write("huge.po", header);
    // Growing the file one byte past the limit fills it with zero bytes; reading must refuse it by
    // size before parsing.
    std::filesystem::resize_file(huge, Catalog::kMaxBytes + 1);
    const auto fifo = work.path() / "fifo.po";
    // A FIFO named .po would block a reader that opens it; it must be refused as not a regular
    // file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(work.path() / "folder.po");
    // The rescue is handed the FIFO, and the last check requires that it never had to act, so no
    // read hung on the FIFO.
    test::FifoRescue rescue({fifo});

    struct Case {
        const char* file;
        // Zero stands for a problem that names no line.
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"missing.po", 0, "missing.po: no such file"},
        {"fifo.po", 0, "fifo.po: not a regular file"},
        {"folder.po", 0, "folder.po: not a regular file"},
        {"huge.po", 0, "huge.po: too large for a translation (at most 16 MiB)"},
        {"latin1.po", 5, "latin1.po, line 5: the text is not UTF-8"},
        {"charset.po", 0, "charset=ISO-8859-1; a translation must be UTF-8"},
        // the line msgfmt names too: the one after the string left open
        {"syntax.po", 8, "syntax.po, line 8: end-of-line within string"},
        {"dup.po", 7, "dup.po, line 7: duplicate message definition"},
        {"nul.po", 0, "nul.po: not a PO file"},
    };
    for (const Case& c : cases) {
        // Every bad file must give a problem, not a catalog, and never an exception.
        const auto read = Catalog::read(work.path() / c.file);
        const auto* problem = std::get_if<CatalogProblem>(&read);
        ASSERT_NE(problem, nullptr) << c.file;
        EXPECT_EQ(problem->line, c.line) << c.file;
        // Only a fragment is compared, so the message may carry the file's path around it.
        EXPECT_TRUE(problem->message().contains(QString::fromUtf8(c.says))) << problem->message().toStdString();
    }
    EXPECT_FALSE(rescue.neededRescue());
}

TEST_F(CatalogTest, ATranslationOfAnotherGameIsToldApart) {
    // TESSAROON_TEST_DEMO_GAME is the demo game's folder, set by the build.
    const auto ownEntries = entriesOfFile(std::filesystem::path(TESSAROON_TEST_DEMO_GAME) / "datafile");
    const Catalog demo = load(std::filesystem::path(TESSAROON_TEST_DEMO_GAME) / "translations/en.po");
    EXPECT_FALSE(demo.isForAnotherGame(ownEntries));
    writeScript({QStringLiteral("まったく別の物語。"), QStringLiteral("ほかの行。"), QStringLiteral(".k")});
    // A script that shares none of the demo's text is recognised as another game's.
    EXPECT_TRUE(demo.isForAnotherGame(entriesOfFile(game.path() / "datafile")));
    // A file with no entries yet is no other game's.
    EXPECT_FALSE(std::get<Catalog>(Catalog::parse("", QStringLiteral("new.po"))).isForAnotherGame(ownEntries));
}

TEST_F(CatalogTest, TheDemoTranslationPassesMsgfmtAndCoversTheWholeStory) {
    const auto po = std::filesystem::path(TESSAROON_TEST_DEMO_GAME) / "translations/en.po";
    // --statistics makes msgfmt print translated and untranslated counts on standard error, shown
    // if the check fails.
    const ToolRun check = run(QStringLiteral("msgfmt"), {QStringLiteral("--check"), QStringLiteral("--statistics"),
                                                     QStringLiteral("-o"), QStringLiteral("/dev/null"), q(po)});
    EXPECT_EQ(check.status, 0) << check.err.toStdString();
    const Catalog catalog = load(po);
    EXPECT_EQ(catalog.language(), QStringLiteral("en"));
    // Every entry of the demo script must have a translation; a failure names the script line.
    for (const ScriptEntry& e : entriesOfFile(std::filesystem::path(TESSAROON_TEST_DEMO_GAME) / "datafile"))
        EXPECT_TRUE(catalog.translate(e)) << e.line;
}

// The built player writes the template on standard output without a display, and
// writes nothing into the game folder.
TEST_F(CatalogTest, ThePlayerExtractsTheTemplateWithoutAWindow) {
    writeScript({QStringLiteral("海を見た。"), QStringLiteral(".k")});
    // A folder's write time changes when an entry is added or removed in it, so an unchanged time
    // shows the player created nothing there.
    const auto before = std::filesystem::last_write_time(game.path());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these variables no display or platform plugin is chosen, so extraction must work
    // with no window system at all.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // A sanitized player reads the libraries' known leaks from the file the scripts give it.
    env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=" TESSAROON_SOURCE_DIR "/tests/lsan.supp"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TESSAROON_BINARY_DIR "/tessaroon"), {QStringLiteral("--extract-text"), game.qpath()});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QByteArray pot = p.readAllStandardOutput();
    // A line on the first page of the script gets context |1 and an empty translation in the
    // template.
    EXPECT_TRUE(pot.contains("msgctxt \"|1\"\nmsgid \"海を見た。\"\nmsgstr \"\"\n")) << pot.toStdString();
    EXPECT_EQ(std::filesystem::last_write_time(game.path()), before);
    // The single entry left is the script itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(game.path()), {}), 1);

    // A folder that does not exist must fail with exit code 2 and write nothing to standard
    // output, so a redirected template file is left empty.
    p.start(QStringLiteral(TESSAROON_BINARY_DIR "/tessaroon"),
            {QStringLiteral("--extract-text"), q(work.path() / "nothing-here")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
}

}  // namespace
}  // namespace tess::translation

// SPDX-License-Identifier: GPL-3.0-or-later
// Where translations are found and how they are named; a translation's own pictures,
// found only inside its folder.
#include "support/game_dir.h"
#include "translation/discovery.h"
#include "translation/replacement_pictures.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tess::translation {
namespace {

namespace fs = std::filesystem;

// Builds a header-only PO file, marked fuzzy as gettext writes a new one; an empty language leaves
// out the Language line.
std::string po(const std::string& language) {
    std::string header = "# a translator's comment\n#, fuzzy\nmsgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: x\\n\"\n";
    if (!language.empty()) header += "\"Language: " + language + "\\n\"\n";
    return header + "\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
}

TEST(TranslationDiscovery, FindsTheThreePlacesInOrderNamedByTheirLanguage) {
    test::GameDir user, game, program;
    user.write("tessaroon/translations/pt_BR.po", po("pt_BR"));
    // A file that is not .po is not a translation and must be skipped.
    user.write("tessaroon/translations/notes.txt", "not a translation");
    game.script({QStringLiteral("海を見た。")});
    // The game's folder as an old archive names it; its files as a translator did.
    game.write("TRANSLATIONS/en.PO", po("en"));
    game.write("TRANSLATIONS/untitled.po", po(""));
    // A FIFO and a folder named .po must both be skipped, and the FIFO must never be opened.
    ASSERT_EQ(::mkfifo((game.path() / "TRANSLATIONS/fifo.po").c_str(), 0600), 0);
    fs::create_directories(game.path() / "TRANSLATIONS/folder.po");
    program.write("fr.po", po("fr"));
    // A link in the program's place to the game's en.PO points at a file already found, so it must
    // not be listed a second time.
    fs::create_symlink(game.path() / "TRANSLATIONS/en.PO", program.path() / "en-link.po");

    const TranslationPlaces places{user.path() / "tessaroon/translations", game.path(), program.path()};
    const std::vector<FoundTranslation> found = findTranslations(places);
    std::vector<std::pair<QString, Place>> seen;
    for (const FoundTranslation& t : found) seen.push_back({t.name, t.place});
    // Found in the order user, game, program; each named by its language and file name, or by the
    // file name alone.
    const std::vector<std::pair<QString, Place>> expected{
        {QStringLiteral("Português (pt_BR.po)"), Place::User},
        {QStringLiteral("English (en.PO)"), Place::Game},
        {QStringLiteral("untitled.po"), Place::Game},  // no Language: its file's name
        {QStringLiteral("Français (fr.po)"), Place::Program},  // the link to en.PO is en.PO
    };
    EXPECT_EQ(seen, expected);
    // The language is read from the header, not from the file name.
    EXPECT_EQ(found[1].language, QStringLiteral("en"));

    // A language code on the command line: its Language, its file's name, its language alone.
    const struct {
        const char* code;
        const char* file;  // nothing: none
    } codes[] = {{"en", "en.PO"}, {"pt-br", "pt_BR.po"}, {"pt", "pt_BR.po"}, {"untitled", "untitled.po"},
                 {"fr_CA", "fr.po"}, {"de", nullptr}};
    for (const auto& c : codes) {
        const auto t = translationFor(QString::fromLatin1(c.code), found);
        // An empty file name stands for no match.
        EXPECT_EQ(t ? t->file.filename().string() : std::string(), c.file ? c.file : "") << c.code;
    }
}

TEST(TranslationDiscovery, TheReadersOwnPlaceIsUnderTheDataHomeAndNothingIsWritten) {
    test::GameDir data, game;
    game.script({QStringLiteral("海を見た。")});
    // XDG_DATA_HOME is changed only around TranslationPlaces::of and then put back.
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.qpath()));
    const TranslationPlaces places = TranslationPlaces::of(GameFolder(game.path()));
    qputenv("XDG_DATA_HOME", old);
    EXPECT_EQ(places.user, data.path() / "tessaroon/translations");
    EXPECT_EQ(places.game, game.path());
    // The program's own place is share/tessaroon/translations beside the executable's bin folder;
    // both sides are normalised before they are compared.
    EXPECT_EQ(places.program.lexically_normal(),
              (fs::path(QCoreApplication::applicationDirPath().toStdString()) / "../share/tessaroon/translations")
                  .lexically_normal());
    // Looking makes no folder anywhere.
    EXPECT_TRUE(findTranslations(places).empty());
    // The user's translation folder must not be created just by looking.
    EXPECT_FALSE(fs::exists(places.user));
    // The game folder still holds its script alone.
    EXPECT_EQ(std::distance(fs::directory_iterator(game.path()), fs::directory_iterator()), 1);
}

TEST(ReplacementPictures, FoundWithoutCaseOnlyInsideTheFolderAndDamagedOnesAreNone) {
    test::GameDir root;
    // The file's case differs from the name the game asks for.
    root.picture("en/data/newgame.BMP", Qt::red, {40, 20});
    // Named as a picture but not one: it must count as missing.
    root.write("en/data/End.bmp", "BM this is no picture");
    root.picture("secret.jpg", Qt::blue, {8, 8});
    root.picture("en/inside.jpg", Qt::green, {8, 8});
    // out.jpg leads outside the translation's folder; link.jpg leads to a file inside it.
    fs::create_symlink(root.path() / "secret.jpg", root.path() / "en/out.jpg");
    fs::create_symlink(root.path() / "en/inside.jpg", root.path() / "en/data/link.jpg");
    const fs::path folder = root.path() / "en";

    // A backslash game path in other case still finds data/newgame.BMP.
    const auto red = replacementPicture(folder, QStringLiteral("\\Data\\NewGame.bmp"));
    ASSERT_TRUE(red);
    EXPECT_EQ(red->pixelColor(5, 5), QColor(Qt::red));
    EXPECT_TRUE(replacementPicture(folder, QStringLiteral("data\\link.jpg")));  // a link that stays inside
    // Refused: climbing out with .., climbing out through a folder, a link leading out, a damaged
    // picture, a missing one and a folder.
    for (const char* refused : {"..\\secret.jpg", "\\Data\\..\\..\\secret.jpg", "out.jpg", "\\Data\\End.bmp",
                                "\\Data\\missing.bmp", "\\Data"})
        EXPECT_FALSE(replacementPicture(folder, QString::fromUtf8(refused))) << refused;
    EXPECT_FALSE(replacementPicture(fs::path(), QStringLiteral("\\Data\\NewGame.bmp")));  // no translation's folder
}

}  // namespace
}  // namespace tess::translation

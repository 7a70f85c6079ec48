// SPDX-License-Identifier: GPL-3.0-or-later
// A folder's name handed back by Qt, which may have lost its bytes on the way: the entry
// it stands for, and never a guess among entries that read alike.
#include "platform/cp932.h"
#include "platform/path_name.h"
#include "support/game_dir.h"

#include <QFile>
#include <gtest/gtest.h>

#include <vector>

namespace tess {
namespace {

namespace fs = std::filesystem;

// How the folder dialog hands a path back: the bytes read in the locale's encoding.
QString asTheDialogReadsIt(const fs::path& path) { return QFile::decodeName(QByteArray::fromStdString(path.native())); }

TEST(PathNameFromQt, FindsTheEntryANameStandsForAndRefusesToGuessAmongAlikes) {
    // Shift-JIS names of two characters whose four bytes are all high and none starts a
    // UTF-8 sequence: read as UTF-8, each is four replacement characters.
    const std::string first = encodeCp932(QStringLiteral("亜唖")), second = encodeCp932(QStringLiteral("娃亜"));
    ASSERT_EQ(QFile::decodeName(QByteArray::fromStdString(first)),
              QFile::decodeName(QByteArray::fromStdString(second)));

    struct Case {
        const char* what;
        std::vector<std::string> entries;  // folders made beside each other
        std::string picked;                // the one the player picked
        bool readAsCp932;                  // handed back as we show it rather than as Qt reads it
        bool known;                        // which one it was can be told
    };
    const Case cases[] = {
        {"alone among other names", {first, "other"}, first, false, true},
        {"beside one that reads alike", {first, second}, first, false, false},
        {"the other of the two", {first, second}, second, false, false},
        {"as we show it, beside one that reads alike", {first, second}, second, true, true},
        {"a UTF-8 name beside them", {first, second, "テッサルーン"}, "テッサルーン", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::GameDir parent;
        for (const std::string& name : c.entries) parent.write(name + "/sub/datafile", "x");
        for (const std::string& below : {std::string(), std::string("/sub")}) {
            const fs::path picked = fs::path(parent.path().native() + "/" + c.picked + below);
            const QString handed = c.readAsCp932 ? PathName{picked}.shown() : asTheDialogReadsIt(picked);
            const auto got = PathName::fromQt(handed);
            ASSERT_EQ(got.has_value(), c.known) << below;
            if (got) EXPECT_EQ(got->path, picked);
        }
    }
}

}  // namespace
}  // namespace tess

// SPDX-License-Identifier: GPL-3.0-or-later
// The room list files read alone: titles are text as written, whatever they look like.
#include "extras/room_list.h"
#include "platform/cp932.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

TEST(RoomList, TitlesAreKeptAsWritten) {
    const struct {
        const char* utf8;
        std::vector<QString> titles;
    } cases[] = {
        {"4\r\n007\r\n#TRUE#\r\n 1.5 \r\n\"  blanks kept  \"\r\n", {"007", "#TRUE#", "1.5", "  blanks kept  "}},
        {"3\r\n表示\r\n\r\nソース\r\n", {"表示", "", "ソース"}},  // trail bytes 0x5C; an empty line is a title
        {"2,\"a,b\",c\r\n", {"a,b", "c"}},
    };
    for (const auto& c : cases) {
        // The titles are written here as UTF-8 and turned into CP932 bytes first, because
        // parseRoomList reads the file's bytes.
        const RoomList list = parseRoomList(encodeCp932(QString::fromUtf8(c.utf8)));
        EXPECT_EQ(list.problem, RoomList::Problem::None) << c.utf8;
        ASSERT_EQ(list.count, static_cast<int>(c.titles.size())) << c.utf8;
        // Titles are indexed from 1 up to count, so titles[i] is compared with the expected title
        // at i - 1.
        for (int i = 1; i <= list.count; ++i) EXPECT_EQ(list.titles[i], c.titles[i - 1]) << c.utf8;
    }
}

TEST(RoomList, CountsOutsideOneToTenAndShortLists) {
    // An empty file, a count that is not a number, and a count of 0 are all BadCount.
    EXPECT_EQ(parseRoomList("").problem, RoomList::Problem::BadCount);
    EXPECT_EQ(parseRoomList("two\r\na\r\nb\r\n").problem, RoomList::Problem::BadCount);
    EXPECT_EQ(parseRoomList("0\r\n").problem, RoomList::Problem::BadCount);
    // A count with no title lines after it is NoTitles. A list shorter than its count is accepted,
    // and count drops to the titles present: 5 declared, 2 given, count 2.
    EXPECT_EQ(parseRoomList("5\r\n").problem, RoomList::Problem::NoTitles);
    const RoomList shortList = parseRoomList("5\r\na\r\nb\r\n");
    EXPECT_EQ(shortList.problem, RoomList::Problem::None);
    EXPECT_EQ(shortList.count, 2);
    std::string eleven = "11\r\n";
    for (int i = 1; i <= 11; ++i) eleven += "t" + std::to_string(i) + "\r\n";
    // A count of 11 is cut to 10, so t11 is dropped and t10 is the last title.
    const RoomList tooMany = parseRoomList(eleven);
    EXPECT_EQ(tooMany.count, 10);
    EXPECT_EQ(tooMany.titles[10], QStringLiteral("t10"));
}

}  // namespace
}  // namespace tess

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/seq_file.h"
#include "support/game_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tess {
namespace {

// Reads to the end through readLine alone, so each case below is checked as the whole split of its
// bytes into lines.
std::vector<std::string> lines(std::string bytes) {
    auto r = LineReader::fromBytes(std::move(bytes));
    std::vector<std::string> out;
    while (!r.atEnd()) out.emplace_back(r.readLine());
    return out;
}

TEST(LineReader, EveryKindOfLineEnd) {
    using V = std::vector<std::string>;
    EXPECT_EQ(lines("a\r\nb\r\n"), (V{"a", "b"}));
    EXPECT_EQ(lines("a\rb\nc"), (V{"a", "b", "c"}));   // lone CR, lone LF, no final end
    EXPECT_EQ(lines("a\r\n\r\nb"), (V{"a", "", "b"}));
    // LF then CR is two line ends, each closing an empty line; only CR followed by LF counts as
    // one.
    EXPECT_EQ(lines("\n\r"), (V{"", ""}));
    EXPECT_EQ(lines(""), V{});
    EXPECT_EQ(lines("a\n\rb"), (V{"a", "", "b"}));    // LF CR is two line ends
}

// The same lines whether the bytes are given whole or read from a file in pieces, with
// line ends falling on the borders of those pieces.
TEST(LineReader, AFileReadInPiecesGivesTheSameLines) {
    // The cases put line ends near kMaxLineBytes, so a CR and its LF may land in separate reads of
    // the file.
    constexpr std::size_t kMax = LineReader::kMaxLineBytes;
    const std::string longest(kMax, 'x');
    // Ten MiB, far past kMax: the line comes back cut to its first kMax bytes and the rest up to
    // its end is skipped, so "first\r" + this + "\r\nlast" gives first, kMax y's, last.
    const std::string tooLong(10 * 1024 * 1024, 'y');
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {std::string(kMax - 1, 'a') + "\r\nnext", {std::string(kMax - 1, 'a'), "next"}},  // CR LF across a border
        {std::string(kMax - 1, 'a') + "\r\rnext", {std::string(kMax - 1, 'a'), "", "next"}},
        {longest + "\r\n" + longest + "\n", {longest, longest}},
        {"first\r" + tooLong + "\r\nlast", {"first", tooLong.substr(0, kMax), "last"}},  // cut, then read on
        {"first\n" + tooLong, {"first", tooLong.substr(0, kMax)}},
        {std::string(kMax + 1, 'z') + "\r", {std::string(kMax, 'z')}},
    };
    test::GameDir g;
    // Each case is read twice: whole from memory, then from a file, and both must give the same
    // lines.
    for (const Case& c : cases) {
        EXPECT_EQ(lines(c.bytes), c.lines) << c.bytes.size();
        g.write("datafile", c.bytes);
        auto r = LineReader::open(g.path() / "datafile");
        ASSERT_TRUE(r);
        // The second pass must match the first, so rewind leaves no state from the earlier reads.
        for (int pass = 0; pass < 2; ++pass) {  // and again after a rewind
            std::vector<std::string> read;
            while (!r->atEnd()) read.emplace_back(r->readLine());
            EXPECT_EQ(read, c.lines) << c.bytes.size() << " pass " << pass;
            r->rewind();
        }
        // Each line's offset, returned to from anywhere, reads that line again.
        std::vector<std::uint64_t> at;
        while (!r->atEnd()) {
            at.push_back(r->position());
            r->readLine();
        }
        // After a cut line the position still counts every byte passed, so the end equals the
        // file's size, not the bytes returned.
        EXPECT_EQ(r->position(), c.bytes.size());
        // Offsets are visited last first, so every seek goes backwards from a later point in the
        // file.
        for (std::size_t i = at.size(); i-- > 0;) {
            r->seek(at[i]);
            ASSERT_FALSE(r->atEnd());
            EXPECT_EQ(std::string(r->readLine()), c.lines[i]) << c.bytes.size() << " line " << i;
        }
        r->seek(c.bytes.size());
        EXPECT_TRUE(r->atEnd());
    }
}

TEST(LineReader, OpensOnlyRegularFiles) {
    test::GameDir g;
    std::filesystem::create_directories(g.path() / "folder");
    ASSERT_EQ(::mkfifo((g.path() / "fifo").c_str(), 0644), 0);
    EXPECT_FALSE(LineReader::open(g.path() / "folder"));
    // If the FIFO were opened for reading it would wait for a writer and the test would hang; open
    // turns down anything but a regular file.
    EXPECT_FALSE(LineReader::open(g.path() / "fifo"));  // and does not block
    EXPECT_FALSE(LineReader::open(g.path() / "missing"));
}

TEST(FreeFormat, FieldsNumbersAndQuotes) {
    // Commas and line ends both separate fields; quotes keep a comma inside, blanks around a plain
    // field are trimmed, "" is an empty field and #TRUE# is kept as text.
    FreeFormatReader in(" 1 \r\n-2 , 3\r\n\"a, b\",plain text  ,\"\"\r\n#TRUE#\r\n4");
    EXPECT_EQ(in.readNumber(), 1);
    EXPECT_EQ(in.readNumber(), -2);
    EXPECT_EQ(in.readNumber(), 3);
    EXPECT_EQ(in.readField(), "a, b");
    EXPECT_EQ(in.readField(), "plain text");
    EXPECT_EQ(in.readField(), "");
    EXPECT_EQ(in.readField(), "#TRUE#");
    EXPECT_EQ(in.readNumber(), 4);
    EXPECT_TRUE(in.atEnd());
    // Past the end, readNumber gives an empty optional rather than a number.
    EXPECT_FALSE(in.readNumber());
}

TEST(FreeFormat, AnEmptyLineIsOneEmptyField) {
    // A blank line, or one of spaces only, is one empty field; "C," ends at its comma and the line
    // end adds no second field.
    FreeFormatReader in("3\r\n\r\n  \r\nC,\r\nD\r\n");
    EXPECT_EQ(in.readNumber(), 3);
    EXPECT_EQ(in.readField(), "");
    EXPECT_EQ(in.readField(), "");
    EXPECT_EQ(in.readField(), "C");
    EXPECT_EQ(in.readField(), "D");  // a comma at a line's end is its only separator
    EXPECT_FALSE(in.readField());
}

TEST(FreeFormat, NumbersEndAtABlank) {
    FreeFormatReader in("12 34\r\n");
    EXPECT_EQ(in.readNumber(), 12);
    EXPECT_EQ(in.readNumber(), 34);
    FreeFormatReader bad("x1\r\n");
    EXPECT_FALSE(bad.readNumber());
}

TEST(Numbers, PrintFormAndParse) {
    // Zero and positive numbers get a space before and after; a negative one has its minus sign in
    // that first place.
    EXPECT_EQ(printForm(1), " 1 ");
    EXPECT_EQ(printForm(12), " 12 ");
    EXPECT_EQ(printForm(0), " 0 ");
    EXPECT_EQ(printForm(-7), "-7 ");
    EXPECT_EQ(parseWholeNumber(" 12 "), 12);
    EXPECT_EQ(parseWholeNumber("-3"), -3);
    // Blanks around the digits are allowed, but not inside; an empty text or a lone sign is no
    // number.
    EXPECT_FALSE(parseWholeNumber("1 2"));
    EXPECT_FALSE(parseWholeNumber(""));
    EXPECT_FALSE(parseWholeNumber("+"));
}

TEST(AtomicWrite, ReplacesWholeAndLeavesNoTemporaryFiles) {
    test::GameDir g;
    g.write("state.dat", "old content that is longer");
    const auto p = g.path() / "state.dat";
    ASSERT_TRUE(writeFileAtomically(p, " 1 \r\n"));
    EXPECT_EQ(g.read("state.dat"), " 1 \r\n");
    // Only state.dat may remain, so no temporary file is left beside it.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(g.path())) (void)e, ++files;
    EXPECT_EQ(files, 1);
}

TEST(AtomicWrite, FailureLeavesWhatWasThereAndNoLitter) {
    test::GameDir g;
    // A folder where the file should be: the final rename cannot replace it.
    g.write("save1.dat/keep", "x");
    // The write's final step cannot put a file where a non-empty folder stands, so it returns
    // false and the folder and its contents stay.
    EXPECT_FALSE(writeFileAtomically(g.path() / "save1.dat", " 6 \r\n"));
    EXPECT_EQ(g.read("save1.dat/keep"), "x");
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(g.path())) (void)e, ++files;
    EXPECT_EQ(files, 1);
    // A missing parent folder also makes the write return false.
    EXPECT_FALSE(writeFileAtomically(g.path() / "missing-folder" / "x.dat", "x"));
}

}  // namespace
}  // namespace tess

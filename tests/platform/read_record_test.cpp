// SPDX-License-Identifier: GPL-3.0-or-later
// The read record: what was read outlives the player, a spoilt entry costs only itself, a
// file that is not a record of ours is never touched, and the window never waits for the
// disk when a line is read.
#include "platform/read_record.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <memory>
#include <poll.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tess {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kHeader = "TESSAROON READ 2\n";

// An entry as the file holds it: the key's 8 bytes and a 4-byte FNV-1a check of them,
// both little-endian.
std::string entry(std::uint64_t key) {
    std::uint32_t check = 2166136261u;
    std::string out;
    for (int i = 0; i < 8; ++i) {
        const auto byte = std::uint8_t(key >> (8 * i));
        out.push_back(char(byte));
        check = (check ^ byte) * 16777619u;
    }
    for (int i = 0; i < 4; ++i) out.push_back(char(std::uint8_t(check >> (8 * i))));
    return out;
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class ReadRecordFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "own" / "readtext.dat";
};

TEST_F(ReadRecordFile, KeepsLinesAcrossRunsAndAppendsOnlyNewOnes) {
    {
        ReadRecord read(file);
        EXPECT_TRUE(read.keptInFile());
        EXPECT_FALSE(fs::exists(file.parent_path()));  // nothing made until a line is read
        const std::vector<std::uint64_t> page{10, 20, 30, 20};
        read.add(page);
        EXPECT_TRUE(read.flush());
    }
    EXPECT_EQ(bytesOf(file), kHeader + entry(10) + entry(20) + entry(30));
    struct stat st {};
    ASSERT_EQ(::stat(file.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    {
        ReadRecord read(file);
        EXPECT_EQ(read.size(), 3u);
        EXPECT_TRUE(read.contains(20));
        EXPECT_FALSE(read.contains(40));
        read.add(10);  // read again: costs nothing
        read.add(40);
        EXPECT_TRUE(read.flush());
    }
    EXPECT_EQ(bytesOf(file), kHeader + entry(10) + entry(20) + entry(30) + entry(40));
}

// One spoilt entry, or a piece of one at the end, costs that entry alone: the entries
// after it still count, and the next ones are read in step.
TEST_F(ReadRecordFile, ASpoiltEntryCostsOnlyItself) {
    struct Case {
        const char* name;
        int flipped;       // the entry with a bit flipped (-1: none)
        std::string tail;  // what follows the last whole entry
    };
    const Case cases[] = {
        {"a bit flipped in entry 10 of 100", 9, ""},
        {"a piece of an entry at the end", -1, "12345"},
        {"both", 9, std::string("\x07\x00\x00", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(file.parent_path());
        std::string bytes = kHeader;
        for (std::uint64_t key = 1; key <= 100; ++key) {
            std::string e = entry(key);
            if (int(key) - 1 == c.flipped) e[3] ^= 0x10;
            bytes += e;
        }
        writeBytes(file, bytes + c.tail);
        const std::size_t kept = c.flipped < 0 ? 100 : 99;
        {
            ReadRecord read(file);
            EXPECT_EQ(read.size(), kept);
            EXPECT_TRUE(read.contains(100));
            EXPECT_EQ(read.contains(10), c.flipped < 0);
            EXPECT_EQ(bytesOf(file), bytes + c.tail);  // opened, and not a byte changed
            read.add(500);
            EXPECT_TRUE(read.flush());
        }
        ReadRecord again(file);
        EXPECT_EQ(again.size(), kept + 1);
        EXPECT_TRUE(again.contains(500));
        EXPECT_TRUE(again.contains(100));
        fs::remove(file);
    }
}

// A file that is no record of this kind is left as it is, however it came there; the
// lines read this time count until the player ends.
TEST_F(ReadRecordFile, AFileThatIsNotOursIsLeftAloneAndTheRunKeepsItsLinesInMemory) {
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        // The pages of the older record were places the story waited at, not lines:
        // not one of them may pass for a line read.
        {"the older record of pages", [&] { writeBytes(file, "TESSAROON READ 1\n" + entry(7) + entry(8)); }},
        {"a newer record", [&] { writeBytes(file, "TESSAROON READ 3\n" + entry(7) + entry(8)); }},
        {"something else", [&] { writeBytes(file, "not a record at all, and more than a header"); }},
        {"larger than any real record",
         [&] {
             writeBytes(file, kHeader + entry(7) + entry(8));
             fs::resize_file(file, ReadRecord::kMaxFileBytes + ReadRecord::kEntryBytes);  // sparse
         }},
        {"a folder", [&] { fs::create_directory(file); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"not to be read (as root it is)", [&] {
             writeBytes(file, kHeader + entry(7) + entry(8));
             fs::permissions(file, fs::perms::none);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string_view(c.name).starts_with("not to be read") && ::geteuid() == 0) continue;
        fs::create_directories(file.parent_path());
        c.make();
        struct stat before {};
        ASSERT_EQ(::lstat(file.c_str(), &before), 0);
        {
            ReadRecord read(file);  // (a FIFO would hold it here for good were it opened to read)
            EXPECT_FALSE(read.keptInFile());
            EXPECT_EQ(read.size(), 0u);
            EXPECT_FALSE(read.contains(7));
            read.add(7);
            read.add(9);
            EXPECT_TRUE(read.contains(7));
            EXPECT_TRUE(read.contains(9));
            EXPECT_FALSE(read.flush());  // kept in memory only
        }
        struct stat after {};
        ASSERT_EQ(::lstat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(fs::directory_iterator(file.parent_path())->path(), file);  // nothing beside it
        fs::permissions(file, fs::perms::owner_all);
        fs::remove_all(file);
    }
}

// The window's thread only hands the lines over: a record whose file has turned into a
// FIFO nobody reads (as a disk that does not answer) holds up neither the reading nor
// the end of the record; what was handed over comes out once the other end is read.
TEST_F(ReadRecordFile, AddingNeverWaitsForTheDisk) {
    fs::create_directories(file.parent_path());
    writeBytes(file, "");
    auto read = std::make_unique<ReadRecord>(file);
    ASSERT_TRUE(read->keptInFile());
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);

    std::string expected;
    for (std::uint64_t key = 1; key <= 100; ++key) {
        read->add(key);  // the writer is held in opening the FIFO; this returns at once
        expected += entry(key);
    }
    for (std::uint64_t key = 1; key <= 100; ++key) EXPECT_TRUE(read->contains(key));
    EXPECT_FALSE(read->flush(0ms));
    read.reset();  // gives up on the writer after a moment

    // The other end opens: the writer, left behind, goes on and writes it all.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // (It opens the file for each batch of what it was handed, and a FIFO is empty each
    // time, so each batch comes with a header.)
    std::string got;
    const auto entries = [&] {
        std::string rest = got;
        for (auto at = rest.find(kHeader); at != std::string::npos; at = rest.find(kHeader))
            rest.erase(at, kHeader.size());
        return rest;
    };
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (entries().size() < expected.size()) {
        pollfd p{fd, POLLIN, 0};
        ASSERT_GE(::poll(&p, 1, 1000), 0);
        char buffer[4096];
        const ssize_t r = ::read(fd, buffer, sizeof buffer);
        if (r > 0) got.append(buffer, std::size_t(r));
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << got.size() << " bytes came";
    }
    ::close(fd);
    EXPECT_TRUE(got.starts_with(kHeader));
    EXPECT_EQ(entries(), expected);
}

TEST(ReadRecordKey, KnowsALineByWhereItStandsAndWhatItSays) {
    const std::uint64_t key = ReadRecord::lineKey(120, "\x82\xa0\x82\xa2");
    EXPECT_EQ(ReadRecord::lineKey(120, "\x82\xa0\x82\xa2"), key);
    EXPECT_NE(ReadRecord::lineKey(121, "\x82\xa0\x82\xa2"), key);  // moved by a patch before it
    EXPECT_NE(ReadRecord::lineKey(120, "\x82\xa0\x82\xa3"), key);  // edited in place
    EXPECT_NE(ReadRecord::lineKey(120, "\x82\xa0\x82"), key);      // cut short
    EXPECT_NE(ReadRecord::lineKey(0, ""), ReadRecord::lineKey(1, ""));
}

}  // namespace
}  // namespace tess

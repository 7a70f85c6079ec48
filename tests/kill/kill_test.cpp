// SPDX-License-Identifier: GPL-3.0-or-later
// A power cut or a kill in the middle of a save must never cost the player a record: a
// child rewrites every record and slot with the player's own writes and is killed with
// SIGKILL at arbitrary moments; after each kill every file holds one whole version.
#include "kill/record_versions.h"
#include "platform/read_record.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tess::test {
namespace {

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(KillDuringWrites, EveryRecordHoldsOneWholeVersionAfterEachKill) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path folder = dir.path().toStdString();
    for (const auto& r : recordVersions()) ASSERT_TRUE(writeFileAtomically(folder / r.name, r.versions[0]));

    std::mt19937 random(20261213);
    int leftovers = 0;
    for (int round = 0; round < 1000; ++round) {
        int out[2];
        ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        const std::string folderArg = folder.string();
        char* argv[] = {const_cast<char*>(TESSAROON_RECORD_WRITER), const_cast<char*>(folderArg.c_str()), nullptr};
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, TESSAROON_RECORD_WRITER, &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);

        // Let it finish a random number of writes (none at all sometimes), then kill it
        // wherever it is in the next one.
        const int writes = std::uniform_int_distribution<int>(0, 12)(random);
        char c;
        for (int i = 0; i < writes && ::read(out[0], &c, 1) == 1; ++i) {
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(out[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;

        for (const auto& r : recordVersions()) {
            const std::string bytes = readAll(folder / r.name);
            ASSERT_TRUE(bytes == r.versions[0] || bytes == r.versions[1])
                << r.name << " holds " << bytes.size() << " bytes of neither version after round " << round;
        }
        // A write cut short may leave its temporary file; it has a name of its own and is
        // never read as a record.
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            bool known = false;
            for (const auto& r : recordVersions()) known = known || name == r.name;
            if (known) continue;
            ASSERT_EQ(name.front(), '.') << name;
            ++leftovers;
            std::filesystem::remove(entry.path());
        }
    }
    RecordProperty("leftover_temporaries", leftovers);
}

// The lines read are appended one by one by the record's writer: after any kill the
// record holds every line whose write was finished, and at most the one being written
// besides.
TEST(KillDuringWrites, TheReadRecordKeepsEveryFinishedPage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string file = dir.filePath(QStringLiteral("own/readtext.dat")).toStdString();
    std::mt19937 random(20261214);
    std::size_t finished = 0;
    for (int round = 0; round < 300; ++round) {
        int out[2];
        ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        char* argv[] = {const_cast<char*>(TESSAROON_RECORD_WRITER), const_cast<char*>("read"),
                        const_cast<char*>(file.c_str()), nullptr};
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, TESSAROON_RECORD_WRITER, &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        const int writes = std::uniform_int_distribution<int>(0, 6)(random);
        char c;
        int seen = 0;
        for (; seen < writes && ::read(out[0], &c, 1) == 1; ++seen) {
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // What it finished while the pipe was not read counts too.
        while (::read(out[0], &c, 1) == 1) ++seen;
        ::close(out[0]);
        finished += std::size_t(seen);

        const ReadRecord read(file);
        ASSERT_GE(read.size(), finished) << "round " << round;
        ASSERT_LE(read.size(), finished + 1) << "round " << round;
        for (std::uint64_t page = 1; page <= read.size(); ++page) ASSERT_TRUE(read.contains(page)) << page;
        finished = read.size();
    }
}

}  // namespace
}  // namespace tess::test

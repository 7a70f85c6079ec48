// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the sound and movie plugin: the installed one before one beside the program
// (a game folder is data), and only a regular file of root or the user that nobody else
// may change, so a FIFO or a stranger's file gives way to the next candidate at once.
#include "media_module/media_module.h"
#include "support/held_fifo.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace tess {
namespace {

namespace fs = std::filesystem;

const fs::path kBuiltPlugin = fs::path(TESSAROON_BINARY_DIR) / "lib/tessaroon/tessaroon_media.so";

// TESSAROON_MEDIA_MODULE left unset for the test, as it was found afterwards.
class NoModuleOverride {
public:
    NoModuleOverride() {
        if (const char* v = std::getenv("TESSAROON_MEDIA_MODULE")) saved_ = v;
        ::unsetenv("TESSAROON_MEDIA_MODULE");
    }
    ~NoModuleOverride() {
        if (saved_) ::setenv("TESSAROON_MEDIA_MODULE", saved_->c_str(), 1);
    }

private:
    std::optional<std::string> saved_;
};

TEST(MediaModuleLoader, TheInstalledOrBuiltPluginComesBeforeOneBesideTheProgram) {
    NoModuleOverride unset;
    const fs::path game = "/media/disc/game";
    const auto candidates = mediaModuleCandidates(game);
    const fs::path beside = game / "lib/tessaroon/tessaroon_media.so";
    ASSERT_FALSE(candidates.empty());
    EXPECT_EQ(candidates.back(), beside);
    const auto built = std::find(candidates.begin(), candidates.end(), kBuiltPlugin.lexically_normal());
    ASSERT_NE(built, candidates.end());
    EXPECT_LT(built, std::find(candidates.begin(), candidates.end(), beside));
    // The installed program's own layout (games/ beside lib/) is not "beside" it.
    const auto layout = mediaModuleCandidates("/opt/tessaroon/games");
    EXPECT_NE(std::find(layout.begin(), layout.end(), fs::path("/opt/tessaroon/lib/tessaroon/tessaroon_media.so")),
              layout.end());
    EXPECT_EQ(layout.back(), fs::path("/opt/tessaroon/games/lib/tessaroon/tessaroon_media.so"));
}

TEST(MediaModuleLoader, RefusesAllButARegularFileOfRootOrTheUserThatOthersCannotChange) {
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const auto plain = [&](const char* name, mode_t mode) {
        const fs::path p = root / name;
        std::ofstream(p) << "x";
        ::chmod(p.c_str(), mode);
        return p;
    };
    const struct {
        const char* what;
        fs::path file;
        const char* refusal;  // null: may be loaded
    } cases[] = {
        {"a regular file of the user", plain("own.so", 0644), nullptr},
        {"writable by its group", plain("group.so", 0664), nullptr},
        {"writable by anyone", plain("anyone.so", 0666), "writable by anyone"},
        {"a FIFO", [&] { fs::path p = root / "fifo.so"; ::mkfifo(p.c_str(), 0644); return p; }(), "not a regular file"},
        {"a folder", [&] { fs::path p = root / "folder.so"; fs::create_directory(p); return p; }(), "not a regular file"},
        {"missing", root / "missing.so", "No such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto refusal = mediaModuleRefusal(c.file);
        if (!c.refusal) {
            EXPECT_FALSE(refusal) << refusal->toStdString();
        } else {
            ASSERT_TRUE(refusal);
            EXPECT_TRUE(refusal->contains(QLatin1String(c.refusal))) << refusal->toStdString();
        }
    }
    // A stranger's file (only root can make one here).
    if (::geteuid() == 0) {
        const fs::path theirs = plain("theirs.so", 0644);
        ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
        const auto refusal = mediaModuleRefusal(theirs);
        ASSERT_TRUE(refusal);
        EXPECT_TRUE(refusal->contains(QLatin1String("owned by another user"))) << refusal->toStdString();
    }
}

TEST(MediaModuleLoader, AFifoOrAFileOthersMayChangeGivesWayToTheNextCandidateAtOnce) {
    ASSERT_TRUE(fs::is_regular_file(kBuiltPlugin)) << kBuiltPlugin;
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const fs::path fifo = root / "fifo.so";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const fs::path open = root / "open.so";
    fs::copy_file(kBuiltPlugin, open);
    ::chmod(open.c_str(), 0666);

    test::FifoRescue rescue({fifo});
    const LoadedMediaModule loaded = loadMediaModule({fifo, open, kBuiltPlugin});
    EXPECT_NE(loaded.make, nullptr) << loaded.why.toStdString();
    EXPECT_EQ(loaded.file, kBuiltPlugin);

    // Alone, the FIFO is a clear reason, at once.
    const LoadedMediaModule none = loadMediaModule({fifo});
    EXPECT_FALSE(rescue.neededRescue()) << "the loader waited on the FIFO";
    EXPECT_EQ(none.make, nullptr);
    EXPECT_TRUE(none.why.contains(QLatin1String("fifo.so: not a regular file"))) << none.why.toStdString();
}

TEST(MediaModuleLoader, AFileThatIsNoPluginGivesWayToTheNext) {
    QTemporaryDir dir;
    const fs::path junk = fs::path(dir.path().toStdString()) / "junk.so";
    std::ofstream(junk) << "not a library";
    const LoadedMediaModule loaded = loadMediaModule({junk, kBuiltPlugin});
    EXPECT_NE(loaded.make, nullptr) << loaded.why.toStdString();
    EXPECT_EQ(loaded.file, kBuiltPlugin);
}

// A plugin of any other build is refused before anything of it runs, however alike: here
// the built plugin itself with one character of its stamp changed.
TEST(MediaModuleLoader, APluginOfAnotherBuildIsRefusedAndTheNextOneTaken) {
    QTemporaryDir dir;
    const fs::path other = fs::path(dir.path().toStdString()) / "tessaroon_media.so";
    std::string bytes;
    {
        std::ifstream in(kBuiltPlugin, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string stamp = kMediaStamp;
    ASSERT_EQ(stamp.size(), 64u);
    const auto at = bytes.find(stamp);
    ASSERT_NE(at, std::string::npos) << "the built plugin carries this build's stamp";
    bytes[at] = bytes[at] == '0' ? '1' : '0';
    std::ofstream(other, std::ios::binary) << bytes;
    ::chmod(other.c_str(), 0644);

    const LoadedMediaModule refused = loadMediaModule({other});
    EXPECT_EQ(refused.make, nullptr);
    EXPECT_TRUE(refused.why.contains(QLatin1String("tessaroon_media.so: from another build of the player")))
        << refused.why.toStdString();
    const LoadedMediaModule next = loadMediaModule({other, kBuiltPlugin});
    EXPECT_NE(next.make, nullptr) << next.why.toStdString();
    EXPECT_EQ(next.file, kBuiltPlugin);
}

}  // namespace
}  // namespace tess

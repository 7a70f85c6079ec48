// SPDX-License-Identifier: GPL-3.0-or-later
// Nothing on the terminal: the built player, run over a game folder whose pictures,
// SoundFont and title theme are damaged, prints nothing; with TESSAROON_TRACE set the
// libraries' messages are in the trace instead. And the damaged title theme is silence:
// opened once, never restarted.
#include "support/game_dir.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace tess::test {
namespace {

const std::filesystem::path kPlayer = std::filesystem::path(TESSAROON_BINARY_DIR) / "tessaroon";

// A JPEG whose frame header claims 60000 x 60000 pixels: Qt refuses to allocate it.
std::string hugeJpeg() {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    const int sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof >= 0) bytes.replace(sof + 5, 4, QByteArray("\xEA\x60\xEA\x60", 4));
    return bytes.toStdString();
}

class QuietTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kPlayer)) GTEST_SKIP() << "the player has not been built: " << kPlayer;
        game.write("datafile", "\r\n");  // what makes it a game folder; the story is never started
        game.write("Data/題字.jpg", std::string("\xFF\xD8\xFF\xD9", 4));  // "contains no image"
        game.write("Data/題名.jpg", hugeJpeg());                          // "exceeds the allocation limit"
        // a SoundFont in the game folder is preferred: this one FluidSynth cannot read
        game.write("broken.sf2", std::string("RIFF\0\0\0\0sfbkjunkjunk", 20));
        // the title theme: chunks in order, garbage for events
        game.write("midi/Talmoのテーマ.mid", std::string("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\0\6\0\x13\x37\x42\x42\x42", 28));
    }

    // Runs the player past the start of the title theme (the third tick of the startup
    // timer) and returns what it wrote to stderr.
    // `driver` empty: SDL's own choice of sound driver, as on a player's desktop.
    // `whileRunning` looks at the player once its title has begun.
    QByteArray runPlayer(const QString& trace = {}, const QString& driver = QStringLiteral("dummy"),
                         const QProcessEnvironment& extra = {}, std::function<void(QProcess&)> whileRunning = {}) {
        QProcess player;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (driver.isEmpty()) env.remove(QStringLiteral("SDL_AUDIODRIVER"));
        else env.insert(QStringLiteral("SDL_AUDIODRIVER"), driver);
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));  // unset, Qt warns: one more message to keep quiet
        env.remove(QStringLiteral("TESSAROON_TRACE"));
        env.remove(QStringLiteral("TESSAROON_SOUNDFONT"));
        if (!trace.isEmpty()) env.insert(QStringLiteral("TESSAROON_TRACE"), trace);
        env.insert(extra);
        player.setProcessEnvironment(env);
        player.start(QString::fromStdString(kPlayer.string()), {game.qpath()});
        EXPECT_TRUE(player.waitForStarted(10000));
        EXPECT_FALSE(player.waitForFinished(4500)) << "the player ended early";
        if (whileRunning) whileRunning(player);
        player.terminate();
        // A request to end (the desktop's, a terminal's) ends the player.
        EXPECT_TRUE(player.waitForFinished(10000)) << "SIGTERM left the player running";
        return player.readAllStandardError() + player.readAllStandardOutput();
    }

    GameDir game;
};

TEST_F(QuietTerminal, DamagedPicturesSoundFontAndMusicPrintNothing) {
    EXPECT_EQ(runPlayer().toStdString(), "");
}

// Without a sound card ALSA complains about every device SDL tries.
TEST_F(QuietTerminal, TheSoundSystemsOwnComplaintsPrintNothing) {
    EXPECT_EQ(runPlayer({}, QString()).toStdString(), "");
}

TEST_F(QuietTerminal, TheLibrariesMessagesGoToTheTraceAndTheDamagedThemeIsSilence) {
    QTemporaryDir dir;
    const QString trace = dir.filePath(QStringLiteral("trace.txt"));
    EXPECT_EQ(runPlayer(trace).toStdString(), "");

    QFile file(trace);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("qt warning: JPEG datastream contains no image"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("exceeds the current allocation limit"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("fluidsynth error: "))) << text.toStdString();
    // The theme's open failed: one start, no restart, no status queries answered "stopped".
    EXPECT_EQ(text.count(QStringLiteral("mci Open")), 1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("mci Play MIDI1 from 0 notify")), 1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("-> stopped")), 0) << text.toStdString();
}

// The sound and movie plugin is an ordinary file, mapped under its own name (a debugger
// attaching to the player finds it there).
TEST_F(QuietTerminal, ThePluginIsLoadedFromItsFile) {
    QString maps;
    EXPECT_EQ(runPlayer({}, QStringLiteral("dummy"), {}, [&](QProcess& p) {
                  QFile file(QStringLiteral("/proc/%1/maps").arg(p.processId()));
                  if (file.open(QIODevice::ReadOnly)) maps = QString::fromUtf8(file.readAll());
              }).toStdString(),
              "");
    EXPECT_TRUE(maps.contains(QStringLiteral("/lib/tessaroon/tessaroon_media.so"))) << maps.toStdString();
    EXPECT_FALSE(maps.contains(QStringLiteral("memfd:"))) << maps.toStdString();
    EXPECT_FALSE(maps.contains(QStringLiteral("/proc/self/fd"))) << maps.toStdString();
}

// Without its plugin the game plays on in silence; the reason is in the trace (and told
// to the player in a notice), and nothing goes to the terminal.
TEST_F(QuietTerminal, APluginThatCannotBeLoadedIsTracedWithItsReason) {
    game.write("lib/broken.so", "this is no library");
    QTemporaryDir dir;
    const QString trace = dir.filePath(QStringLiteral("trace.txt"));
    for (const QString& module : {game.qpath() + QStringLiteral("/lib/broken.so"), game.qpath() + QStringLiteral("/lib/none.so")}) {
        SCOPED_TRACE(module.toStdString());
        QFile::remove(trace);
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("TESSAROON_MEDIA_MODULE"), module);
        EXPECT_EQ(runPlayer(trace, QStringLiteral("dummy"), extra).toStdString(), "");
        QFile file(trace);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_EQ(text.count(QStringLiteral("media unavailable: ")), 1) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("media unavailable: ") + module) ||
                    text.contains(QStringLiteral("not found (looked for ") + module))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("mci Play MIDI1 from 0 notify"))) << text.toStdString();  // it goes on
    }
}

// A player that cannot start says why, as any Qt program does.
TEST_F(QuietTerminal, NoDisplayIsSaidOnTheTerminal) {
    QProcess player;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("TESSAROON_TRACE"));
    player.setProcessEnvironment(env);
    player.start(QString::fromStdString(kPlayer.string()), {game.qpath()});
    ASSERT_TRUE(player.waitForFinished(20000));
    EXPECT_NE(player.exitCode() == 0 && player.exitStatus() == QProcess::NormalExit, true);
    const QString said = QString::fromLocal8Bit(player.readAllStandardError());
    EXPECT_TRUE(said.contains(QStringLiteral("could not connect to display"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("platform plugin"))) << said.toStdString();
}

}  // namespace
}  // namespace tess::test

// SPDX-License-Identifier: GPL-3.0-or-later
// Real movies that nobody here encoded: the MS Video 1 and Cinepak pictures of a 1990s
// Windows game (Debian's planetblupi-common keeps them in .mkv), with their picture
// streams copied unchanged into AVI beside PCM sound (real_movies.sh, at build time). They play at their own size, in
// time with their sound, with mono sound at its full level on both sides.
#include "app/widgets.h"
#include "platform/audio/audio_format.h"
#include "platform/audio/mixer.h"
#include "platform/game_folder.h"
#include "platform/video/movie_control.h"
#include "platform/video/movie_decoder.h"
#include "support/movies.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cmath>

namespace tess::test {
namespace {

using namespace std::chrono_literals;

// Made at build time by real_movies.sh.
const std::filesystem::path kMovies = TESSAROON_REAL_MOVIES;

QByteArray contents(const std::filesystem::path& file) {
    QFile f(QString::fromStdString(file.string()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(RealMovies, PlayAtTheirOwnSizeInTimeWithTheirSoundAtItsFullLevel) {
    if (!std::filesystem::exists(kMovies / "play101.avi")) GTEST_SKIP() << "planetblupi-common is not installed";
    GameFolder folder(kMovies);
    audio::Mixer mixer;
    std::chrono::steady_clock::time_point now{};
    PictureBox display(nullptr);
    display.resize(645, 483);
    video::MovieControl control(
        mixer, [&](const QString& p) { return folder.findFull(p); }, [&] { return now; });
    control.addDisplayWindow(QStringLiteral("Picture1"), &display);

    for (const char* name : {"play101", "history2", "win129"}) {
        SCOPED_TRACE(name);
        const int channels = contents(kMovies / (std::string(name) + ".channels")).trimmed().toInt();
        ASSERT_TRUE(channels == 1 || channels == 2);
        // The loudest sample of the file's own sound, in its own channels.
        const QByteArray pcm = contents(kMovies / (std::string(name) + ".pcm"));
        ASSERT_GT(pcm.size(), 1000);
        double filePeak = 0;
        const auto* samples = reinterpret_cast<const int16_t*>(pcm.constData());
        for (qsizetype i = 0; i < pcm.size() / 2; ++i) filePeak = std::max(filePeak, std::abs(samples[i]) / 32768.0);
        const double seconds = double(pcm.size() / 2 / channels) / 22050;

        control.command(QStringLiteral("Close"));
        control.set(QStringLiteral("DeviceType"), QStringLiteral("AVIVideo"));
        control.set(QStringLiteral("FileName"), folder.prefix() + QStringLiteral("\\%1.avi").arg(QLatin1String(name)));
        control.set(QStringLiteral("hWndDisplay"), QStringLiteral("Picture1"));
        control.command(QStringLiteral("Open"));
        control.command(QStringLiteral("Prev"));
        control.command(QStringLiteral("Play"));
        ASSERT_EQ(control.mode(), video::kModePlaying);

        Peaks peaks;
        double worstApart = 0;
        std::vector<float> buffer(441 * audio::kChannels);
        int steps = 0;
        for (; control.mode() == video::kModePlaying && steps < int((seconds + 2) * 100); ++steps) {
            if (video::MovieDecoder* d = control.decoder()) d->waitUntilIdle();
            now += 10ms;
            std::fill(buffer.begin(), buffer.end(), 0.0f);
            mixer.mix(buffer.data(), 441);
            peaks.add(buffer);
            const auto before = control.shownFrameTime();
            control.present();
            // Each picture comes when the sound reaches it (one the file leaves out, an
            // empty chunk, keeps the one before on screen longer).
            if (control.shownFrameTime() != before && control.mode() == video::kModePlaying)
                worstApart = std::max(worstApart, std::abs(control.position() - *control.shownFrameTime()));
        }
        EXPECT_EQ(display.movieFrame().size(), QSize(320, 240));
        EXPECT_LT(worstApart, 0.07);
        EXPECT_NEAR(steps / 100.0, seconds, 0.15);  // ended with its sound
        EXPECT_EQ(control.mode(), video::kModeStopped);
        // Resampling to 44.1 kHz may overshoot the file's peak a little; never 3 dB under it.
        EXPECT_GT(peaks.loudest(), filePeak * 0.95);
        EXPECT_LT(peaks.loudest(), filePeak * 1.1);
        if (channels == 1) EXPECT_NEAR(peaks.left, peaks.right, 1e-6);  // the same on both sides
    }
    control.command(QStringLiteral("Close"));
}

}  // namespace
}  // namespace tess::test

// SPDX-License-Identifier: GPL-3.0-or-later
// The real media layer through a real sound server, as a desktop runs it: the player's
// own stream (ServerStream) into a server of the test's own (run.sh starts it with a null sink
// called "speakers" and gives its socket in PULSE_SERVER, its log in SOUND_SERVER_LOG).
// What the sink plays is recorded from its monitor, each block stamped with the time it
// arrived, so a sound's start can be set against the command that started it.
#include "platform/audio/audio_format.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/mixer.h"
#include "platform/audio/server_stream.h"
#include "platform/game_folder.h"
#include "platform/real_media.h"
#include "app/widgets.h"
#include "platform/audio/audio_fixtures.h"
#include "support/game_dir.h"
#include "support/movies.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <fluidsynth.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <pulse/error.h>
#include <pulse/simple.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <csignal>

namespace tess {
namespace {

using namespace tess::testing;
using namespace tess::audio;
using Clock = std::chrono::steady_clock;

constexpr int kSinkRate = 48000;                  // the server's own rate, as on most desktops
constexpr int kBlockFrames = kSinkRate / 200;     // the monitor is read in 5 ms blocks

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
Clock::duration sinkTime(std::size_t frames) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(frames) / kSinkRate));
}

// Everything the sink plays while it lives: interleaved stereo float at the sink's rate.
class Monitor {
public:
    Monitor() {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, kSinkRate, 2};
        pa_buffer_attr attr{};
        attr.maxlength = std::uint32_t(-1);
        attr.fragsize = kBlockFrames * 2 * sizeof(float);
        int error = 0;
        stream_ = pa_simple_new(nullptr, "sound_server_tests", PA_STREAM_RECORD, "speakers.monitor", "monitor", &spec,
                                nullptr, &attr, &error);
        if (!stream_) {
            ADD_FAILURE() << "cannot record the sink's monitor: " << pa_strerror(error);
            return;
        }
        thread_ = std::thread([this] { run(); });
        // A null sink set to a long latency by an earlier client renders its next block
        // only when that latency is over, and nothing plays meanwhile: start once the
        // sink plays at the monitor's pace.
        std::unique_lock lock(mutex_);
        flowing_.wait_for(lock, std::chrono::seconds(5), [this] { return blocks_ >= 40; });
    }
    ~Monitor() { stop(); }

    void stop() {
        quit_ = true;
        if (thread_.joinable()) thread_.join();
        if (stream_) pa_simple_free(stream_);
        stream_ = nullptr;
    }

    // After stop(): what was recorded, and when a frame of it was played. The server
    // plays at its own steady pace and a block arrives when its last frame has been
    // played, a little later when the reader was slow to wake: the earliest arrivals of
    // the blocks around a frame tell the pace it was played at.
    const std::vector<float>& samples() const { return samples_; }
    std::size_t frames() const { return samples_.size() / 2; }
    Clock::time_point timeOf(std::size_t frame) const {
        const std::size_t block = std::min(frame / kBlockFrames, arrivals_.size() - 1);
        const std::size_t around = 100;  // half a second either side
        Clock::duration start = Clock::duration::max();
        for (std::size_t k = block > around ? block - around : 0; k < std::min(arrivals_.size(), block + around); ++k)
            start = std::min(start, arrivals_[k].time_since_epoch() - sinkTime((k + 1) * kBlockFrames));
        return Clock::time_point(start + sinkTime(frame));
    }
    // How much later than its steady pace the sink's sound reached the monitor at worst:
    // a few milliseconds as the reader wakes, far more while the machine stalled the
    // server or the reader.
    double latestMs() const {
        Clock::duration early = Clock::duration::max(), late = Clock::duration::min();
        for (std::size_t k = 0; k < arrivals_.size(); ++k) {
            const Clock::duration at = arrivals_[k].time_since_epoch() - sinkTime((k + 1) * kBlockFrames);
            early = std::min(early, at);
            late = std::max(late, at);
        }
        return arrivals_.empty() ? 0.0 : ms(late - early);
    }
    // The first frame played at or after `t`.
    std::size_t frameAt(Clock::time_point t) const {
        std::size_t low = 0, high = frames();
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (timeOf(middle) < t) low = middle + 1;
            else high = middle;
        }
        return low;
    }

private:
    void run() {
        std::vector<float> block(kBlockFrames * 2);
        while (!quit_) {
            int error = 0;
            if (pa_simple_read(stream_, block.data(), block.size() * sizeof(float), &error) < 0) {
                std::fprintf(stderr, "monitor: %s\n", pa_strerror(error));
                return;
            }
            arrivals_.push_back(Clock::now());
            samples_.insert(samples_.end(), block.begin(), block.end());
            {
                std::lock_guard lock(mutex_);
                ++blocks_;
            }
            flowing_.notify_all();
        }
    }

    pa_simple* stream_ = nullptr;
    std::thread thread_;
    std::atomic<bool> quit_{false};
    std::mutex mutex_;
    std::condition_variable flowing_;
    int blocks_ = 0;  // under mutex_
    std::vector<float> samples_;
    std::vector<Clock::time_point> arrivals_;
};

// Runs the event loop (music end events, the movie's timer) for `ms` milliseconds.
void runFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Interleaved stereo at `from` Hz, resampled to the sink's rate by FFmpeg's resampler.
std::vector<float> toSinkRate(const std::vector<float>& in, int from) {
    SwrContext* swr = nullptr;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLT, kSinkRate, &stereo, AV_SAMPLE_FMT_FLT, from, 0, nullptr);
    swr_init(swr);
    const int inFrames = int(in.size() / 2);
    std::vector<float> out(std::size_t(swr_get_out_samples(swr, inFrames) + 64) * 2);
    const auto* src = reinterpret_cast<const std::uint8_t*>(in.data());
    auto* dst = reinterpret_cast<std::uint8_t*>(out.data());
    int made = swr_convert(swr, &dst, int(out.size() / 2), &src, inFrames);
    dst = reinterpret_cast<std::uint8_t*>(out.data() + std::size_t(made) * 2);
    made += swr_convert(swr, &dst, int(out.size() / 2) - made, nullptr, 0);
    swr_free(&swr);
    out.resize(std::size_t(made) * 2);
    return out;
}

// The first `seconds` of a piece as FluidSynth renders it by itself, with the player's
// settings (its sample rate, its gain, the same SoundFont), at the sink's rate.
std::vector<float> fluidSynthRender(const std::filesystem::path& midi, const std::filesystem::path& font, double seconds) {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", audio::kSampleRate);
    fluid_settings_setnum(settings, "synth.gain", 0.6);
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_settings_setint(settings, "player.reset-synth", 0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_synth_sfload(synth, font.c_str(), 1);
    fluid_player_t* player = new_fluid_player(synth);
    fluid_player_add(player, midi.c_str());
    fluid_player_play(player);
    const int frames = int(seconds * audio::kSampleRate);
    std::vector<float> left(static_cast<std::size_t>(frames)), right(left.size());
    for (int done = 0; done < frames; done += audio::kSynthBlockFrames) {
        const int n = std::min(audio::kSynthBlockFrames, frames - done);
        fluid_synth_write_float(synth, n, left.data(), done, 1, right.data(), done, 1);
    }
    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    std::vector<float> stereo(std::size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        stereo[2 * std::size_t(i)] = left[std::size_t(i)];
        stereo[2 * std::size_t(i) + 1] = right[std::size_t(i)];
    }
    return toSinkRate(stereo, audio::kSampleRate);
}

// The first frame from `from` on whose louder side goes above `level`.
std::size_t firstAbove(const std::vector<float>& s, float level, std::size_t from = 0) {
    for (std::size_t f = from; 2 * f + 1 < s.size(); ++f)
        if (std::max(std::abs(s[2 * f]), std::abs(s[2 * f + 1])) > level) return f;
    return std::size_t(-1);
}

double rms(const std::vector<float>& s, std::size_t from, std::size_t frames) {
    double sum = 0;
    for (std::size_t i = 2 * from; i < 2 * (from + frames) && i < s.size(); ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(2 * frames));
}

// Normalised correlation of `a` from frame `fa` with `b` from frame `fb`, over `frames`.
double correlation(const std::vector<float>& a, std::size_t fa, const std::vector<float>& b, std::size_t fb,
                   std::size_t frames) {
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < 2 * frames && 2 * fa + i < a.size() && 2 * fb + i < b.size(); ++i) {
        const double x = a[2 * fa + i], y = b[2 * fb + i];
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// The longest stretch, in ms, inside [from, from + frames) of 2 ms windows quieter than
// `level` (RMS): a hole in a sound that should go on.
double longestHoleMs(const std::vector<float>& s, std::size_t from, std::size_t frames, double level) {
    const std::size_t window = kSinkRate / 500;
    std::size_t run = 0, longest = 0;
    for (std::size_t f = from; f + window <= from + frames; f += window) {
        run = rms(s, f, window) < level ? run + window : 0;
        longest = std::max(longest, run);
    }
    return longest * 1000.0 / kSinkRate;
}

// `frames` of `s` from `from` on with every gap taken out: a run of at least a millisecond
// of pure zeros, which is what the sink plays while a stream has run dry and nothing
// else. The stream then goes on where it stopped, so a sound late by the gap is whole
// again once the gap is out. `gaps` counts them; `end` is where those frames end in `s`.
std::vector<float> withoutGaps(const std::vector<float>& s, std::size_t from, std::size_t frames, int* gaps,
                               std::size_t* end) {
    std::vector<float> out;
    *gaps = 0;
    std::size_t f = from;
    while (out.size() < 2 * frames && 2 * f + 1 < s.size()) {
        std::size_t zeros = 0;
        while (2 * (f + zeros) + 1 < s.size() && s[2 * (f + zeros)] == 0.0f && s[2 * (f + zeros) + 1] == 0.0f) ++zeros;
        if (2 * (f + zeros) + 1 >= s.size()) break;  // silence to the end: the sound is over
        if (zeros >= std::size_t(kSinkRate / 1000)) {
            ++*gaps;
            f += zeros;
            continue;
        }
        for (std::size_t k = 0; k <= zeros && 2 * f + 1 < s.size(); ++k, ++f) out.insert(out.end(), {s[2 * f], s[2 * f + 1]});
    }
    *end = f;
    return out;
}

// Kept beside the test's log for a person to listen to (float WAV at the sink's rate).
void keep(const std::vector<float>& stereo, const QString& name) {
    const QString dir = qEnvironmentVariable("SOUND_SERVER_OUT");
    QFile file(dir + QLatin1Char('/') + name);
    if (dir.isEmpty() || !file.open(QIODevice::WriteOnly)) return;
    const QByteArray data(reinterpret_cast<const char*>(stereo.data()), qsizetype(stereo.size() * sizeof(float)));
    file.write(waveFile(data, kSinkRate, 2, 32, 3));
}

// The lines of the server's log from byte `from` on where a stream runs dry (its end, when
// data comes again, is logged as well: a stream opened paused starts that way).
QStringList underruns(qint64 from) {
    QFile log(qEnvironmentVariable("SOUND_SERVER_LOG"));
    if (!log.open(QIODevice::ReadOnly) || !log.seek(from)) return {QStringLiteral("the server's log cannot be read")};
    QStringList found;
    for (const QByteArray& line : log.readAll().split('\n'))
        if (line.contains("underrun of")) found << QString::fromUtf8(line);
    return found;
}
qint64 logSize() { return QFileInfo(qEnvironmentVariable("SOUND_SERVER_LOG")).size(); }

// A mono wave or movie sound as the sink would play it: stereo at the sink's rate.
std::vector<float> monoToSink(const std::vector<std::int16_t>& mono, int rate) {
    std::vector<float> stereo;
    for (std::int16_t v : mono) stereo.insert(stereo.end(), 2, float(v) / 32768.0f);
    return toSinkRate(stereo, rate);
}

// Where `expected` best lines up with `played` within `spread` frames of `near`.
std::size_t lineUp(const std::vector<float>& played, std::size_t near, const std::vector<float>& expected,
                   std::size_t frames, std::size_t spread) {
    std::size_t best = near;
    double bestCorrelation = -2;
    for (std::size_t f = near > spread ? near - spread : 0; f <= near + spread; ++f) {
        const double c = correlation(played, f, expected, 0, frames);
        if (c > bestCorrelation) bestCorrelation = c, best = f;
    }
    return best;
}

class SoundServerTest : public ::testing::Test {
protected:
    test::GameDir game;
    std::unique_ptr<Monitor> monitor;
    std::unique_ptr<GameFolder> folder;
    std::unique_ptr<RealMedia> media;
    std::filesystem::path theme;
    qint64 logFrom = 0;
    // The effect: a 1 kHz tone of 0.4 s at half strength that starts at its crest, so its
    // first sample is already loud.
    static constexpr int kToneRate = 22050;
    std::vector<std::int16_t> tone;

    // Runs a measurement; when it fails and the machine stalled meanwhile, for most of the
    // stream's margin, the measurement was spoiled rather than the player's: it is taken
    // again, on a fresh server stream, up to kAttempts times in all. A failure with the
    // machine running steadily (the monitor then sees the sound 5 to 7 ms behind its pace
    // at worst), or on the last attempt, is reported as it is.
    static constexpr int kAttempts = 3;
    static constexpr double kStallMs = 20;
    void measure(const std::function<void()>& attempt) {
        for (int n = 1;; ++n) {
            ::testing::TestPartResultArray failures;
            {
                ::testing::ScopedFakeTestPartResultReporter catcher(
                    ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
                attempt();
            }
            if (monitor) monitor->stop();
            const double stalled = monitor ? monitor->latestMs() : 0;
            std::printf("(the sink's sound reached the monitor at most %.0f ms behind its pace)\n", stalled);
            if (failures.size() > 0 && stalled > kStallMs && n < kAttempts) {
                std::printf("the machine held the sound up for %.0f ms, and the measurement failed: again\n", stalled);
                for (int i = 0; i < failures.size(); ++i) std::printf("  (%s)\n", failures.GetTestPartResult(i).message());
                TearDown();
                SetUp();
                continue;
            }
            for (int i = 0; i < failures.size(); ++i) {
                const ::testing::TestPartResult& failure = failures.GetTestPartResult(i);
                ADD_FAILURE_AT(failure.file_name() ? failure.file_name() : "?", failure.line_number())
                    << failure.message() << (stalled > kStallMs ? " (the machine held the sound up for " : "")
                    << (stalled > kStallMs ? std::to_string(int(stalled)) + " ms)" : "");
            }
            return;
        }
    }

    void SetUp() override {
        tone.clear();
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("PULSE_SERVER")) << "run by sound_server/run.sh, which starts the server";
        const std::filesystem::path demo = TESSAROON_TEST_DEMO_GAME;
        for (const auto& entry : std::filesystem::directory_iterator(demo / "midi"))
            if (entry.path().filename().string().find("テーマ") != std::string::npos) theme = entry.path();
        ASSERT_FALSE(theme.empty()) << "the demo has no title theme";
        std::filesystem::create_directories(game.path() / "midi");
        std::filesystem::copy_file(theme, game.path() / "midi" / theme.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
        for (int i = 0; i < kToneRate * 4 / 10; ++i)
            tone.push_back(std::int16_t(std::lround(0.5 * 32767 * std::cos(2 * M_PI * 1000.0 * i / kToneRate))));
        writeWave(game.path() / "se" / "tone.wav", tone, kToneRate);

        // The player's own way to the server, as a player's session starts it: no driver
        // named (the tests' main names the dummy one).
        qunsetenv("SDL_AUDIODRIVER");
        monitor = std::make_unique<Monitor>();
        logFrom = logSize();
        folder = std::make_unique<GameFolder>(game.path());
        openMedia();
    }
    // The media layer on the server PULSE_SERVER names, through its own stream.
    void openMedia() {
        RealMediaOptions options{testSoundFont(), true};
        options.gamepads = false;
        media = std::make_unique<RealMedia>(*folder, options);
        ASSERT_TRUE(media->output()->waitUntilOpen());
        media->settle();
        ASSERT_EQ(media->output()->driver(), "server");
    }
    void TearDown() override {
        media.reset();
        monitor.reset();
    }

    static void writeWave(const std::filesystem::path& file, const std::vector<std::int16_t>& mono, int rate) {
        QByteArray data;
        for (std::int16_t v : mono) putLe(data, std::uint16_t(v), 2);
        writeBytes(file, waveFile(data, rate, 1, 16));
    }

    QString full(const QString& name) const { return folder->prefix() + name; }
    void playTheme() {
        const QString name = QStringLiteral("\\midi\\") + QString::fromStdString(theme.filename().string());
        media->setMusicEndedHandler([this] {  // the title's watch: the theme loops
            if (media->mciSend("Status MIDI1 mode").left(7).toLower() == "stopped")
                media->mciSend("Play MIDI1 from 0 notify");
        });
        ASSERT_EQ(media->mciSend("Open \"" + full(name) + "\" alias MIDI1"), "");
        media->mciSend("Play MIDI1 from 0 notify");
    }
    Clock::time_point effect() {
        const auto t = Clock::now();
        media->wave(full(QStringLiteral("\\se\\tone.wav")), 1);
        return t;
    }
    // How long after its command the effect was first heard, from the sink's frame
    // `onset` on. Over music it waits behind what the server holds (kServerLatencyMs in
    // all); from a paused device it goes out at once.
    double heardAfter(std::size_t onset, Clock::time_point command, double within) {
        const double delay = ms(monitor->timeOf(onset) - command);
        // (the sink renders a block, 5 ms, ahead of its clock)
        EXPECT_GT(delay, -6.0) << "heard before its command: the time line is wrong";
        EXPECT_LT(delay, within) << "an effect was heard " << delay << " ms after its command";
        return delay;
    }
};

// A minute of the title theme, looping as the title screen plays it, with the effect
// over its first pass now and then. That pass is FluidSynth's own render of the piece,
// each effect is heard within 30 ms of its command, and the stream is kept fed, the
// restarts of the loop included.
TEST_F(SoundServerTest, TheThemeForAMinuteWithEffectsOverIt) {
    measure([&] {
        const auto begin = Clock::now();
        playTheme();
        runFor(6000);
        std::vector<Clock::time_point> commands;
        for (int i = 0; i < 7; ++i) {  // the theme's first pass lasts 28 s
            commands.push_back(effect());
            runFor(3000);
        }
        runFor(int(62000 - ms(Clock::now() - begin)));
        const QStringList dry = underruns(logFrom);
        monitor->stop();
        const std::vector<float>& played = monitor->samples();
        keep(played, QStringLiteral("minute.wav"));

        // The music, lined up with FluidSynth's render by its first sound and then to the
        // frame by correlation, second by second up to the first effect (a stream that ran
        // dry would have put the rest a few milliseconds late).
        std::vector<float> reference = fluidSynthRender(theme, testSoundFont(), 27.0);
        keep(reference, QStringLiteral("theme-by-fluidsynth.wav"));
        const std::size_t refStart = firstAbove(reference, 1e-3f);
        reference.erase(reference.begin(), reference.begin() + std::ptrdiff_t(2 * refStart));
        const std::size_t heardStart = firstAbove(played, 1e-3f);
        ASSERT_NE(heardStart, std::size_t(-1)) << "no music on the sink";
        ASSERT_GT(monitor->frameAt(commands.back()), heardStart + kSinkRate) << "the minute was not recorded";
        // where frame `f` of the reference is heard, the reference lined up around `near`
        const auto heardAt = [&](std::size_t f, std::size_t near) {
            const std::vector<float> piece(reference.begin() + std::ptrdiff_t(2 * f),
                                           reference.begin() + std::ptrdiff_t(2 * (f + kSinkRate / 5)));
            return lineUp(played, near, piece, kSinkRate / 5, 480);
        };
        const std::size_t start = heardAt(0, heardStart);
        const std::size_t before = monitor->frameAt(commands.front()) - start;
        // A second in which the machine kept the stream waiting past its margin has a hole
        // (counted below, in `dry`); every other second is the piece as FluidSynth renders it.
        double worst = 1, level = 0;
        int seconds = 0, holed = 0;
        for (std::size_t f = 0; f + kSinkRate <= before; f += kSinkRate, ++seconds) {
            const std::size_t at = heardAt(f, start + f);
            const double c = correlation(played, at, reference, f, kSinkRate);
            if (c < 0.99) {
                ++holed;
                continue;
            }
            worst = std::min(worst, c);
            level = std::max(level, std::abs(rms(played, at, kSinkRate) / rms(reference, f, kSinkRate) - 1));
        }
        std::printf("music: correlation at least %.4f with FluidSynth's render in %d of %d seconds, level within %.1f %% "
                    "of it\n", worst, seconds - holed, seconds, level * 100);
        EXPECT_GE(seconds - holed, 4) << "the music on the sink is not the piece as FluidSynth renders it";
        // (a hole spoils the second it falls in, or the two it straddles)
        EXPECT_LE(holed, 2 * dry.size()) << holed << " seconds of the music are not the piece, and the stream ran dry "
                                         << dry.size() << " times";
        EXPECT_LT(level, 0.02);

        // Each effect: the first frame after its command where the sink departs from the
        // music alone, lined up just before the command.
        double latest = 0;
        for (const Clock::time_point command : commands) {
            const std::size_t near = monitor->frameAt(command - std::chrono::milliseconds(300));
            const std::size_t f = near - start;
            const std::size_t at = heardAt(f, near);
            std::size_t onset = std::size_t(-1);
            for (std::size_t k = 0; 2 * (f + k) + 1 < reference.size() && 2 * (at + k) + 1 < played.size(); ++k) {
                if (std::abs(played[2 * (at + k)] - reference[2 * (f + k)]) > 0.25f) {
                    onset = at + k;
                    break;
                }
            }
            ASSERT_NE(onset, std::size_t(-1));
            latest = std::max(latest, heardAfter(onset, command, 30.0));
        }
        std::printf("effects over the music: heard at most %.1f ms after their commands\n", latest);
        // Kept fed, it runs dry 0 to 4 times a minute here, the machine otherwise idle: this
        // shared two-core machine now and then stalls longer than the server's 19 ms of
        // margin, and PulseAudio's own client (pacat at the same latency) runs dry as often.
        // A player that starves its stream runs dry every few seconds, a dozen times or more.
        std::printf("the stream ran dry %lld times in the minute\n", static_cast<long long>(dry.size()));
        RecordProperty("ran_dry", int(dry.size()));
        EXPECT_LE(dry.size(), 5) << "the stream ran dry:\n" << dry.join('\n').toStdString();
    });
}

// With nothing to play the device pauses, and the server's stream runs dry in silence;
// an effect resumes it. Each effect is heard within 30 ms of its command, whole and
// unbroken, as the wave holds it, and nothing is heard between them: no click as the
// device pauses or resumes, nothing left over from before the pause.
TEST_F(SoundServerTest, PausesInSilenceLeaveNoClickOrGap) {
    measure([&] {
        std::vector<Clock::time_point> commands;
        for (int i = 0; i < 4; ++i) {
            commands.push_back(effect());
            runFor(1500);
            EXPECT_FALSE(media->output()->running()) << "the device did not pause after effect " << i;
        }
        monitor->stop();
        const std::vector<float>& played = monitor->samples();
        keep(played, QStringLiteral("pauses.wav"));
        const std::vector<float> expected = monoToSink(tone, kToneRate);
        const std::size_t toneFrames = expected.size() / 2;

        std::size_t quietFrom = 0;
        double latest = 0;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const std::size_t onset = firstAbove(played, 0.25f, monitor->frameAt(commands[i] - std::chrono::milliseconds(100)));
            ASSERT_NE(onset, std::size_t(-1)) << "effect " << i << " was not heard";
            latest = std::max(latest, heardAfter(onset, commands[i], 30.0));
            // between the last effect and this one: silence
            // between the last effect and this one: silence (the server's resampler rings a
            // little ahead of a sound's first edge)
            EXPECT_LT(peak(played, quietFrom, onset - kSinkRate / 500), 0.002f) << "a sound before effect " << i;
            // the whole tone, as the wave holds it
            // (within half the tone's cycle: a rewind of the server may leave a blip of a few
            // frames on the monitor just before a sound's first edge)
            const std::size_t start = lineUp(played, onset, expected, toneFrames / 4, 24);
            EXPECT_GT(correlation(played, start, expected, 0, toneFrames), 0.995) << "effect " << i << " is broken";
            EXPECT_EQ(longestHoleMs(played, start, toneFrames - kSinkRate / 500, 0.2), 0.0) << "a hole in effect " << i;
            const std::size_t end = start + toneFrames;
            EXPECT_LT(peak(played, end - kSinkRate / 1000, end + kSinkRate / 1000), 0.6f);
            quietFrom = end + kSinkRate / 1000;  // the tone's own last cycle rings out
        }
        EXPECT_LT(peak(played, quietFrom, monitor->frames()), 0.002f) << "a sound after the last effect";
        EXPECT_EQ(media->output()->serverLatencyMs(), kServerLatencyMs) << "running dry in a pause was taken for a busy machine";
        std::printf("effects from a paused device: heard at most %.1f ms after their commands\n", latest);
    });
}

// The stream's thread kept from the server longer than its margin, again and again, as
// on a machine too busy for it (a source that holds up the mixing for 30 ms now and then):
// the stream runs dry a few times, holds more each time, then runs dry no longer. Once
// calm again it comes back down a step at a time. (Not taken again on a stall: holding
// more, the stream makes the sink play in larger blocks, which the monitor sees as late.)
TEST_F(SoundServerTest, AStreamKeptWaitingHoldsMoreRatherThanRunDry) {
    class Stalling : public AudioSource {
    public:
        void mixInto(float*, int) override {
            const auto now = Clock::now();
            if (!stalling.load() || now - last_ < std::chrono::milliseconds(300)) return;
            last_ = now;
            while (Clock::now() - now < std::chrono::milliseconds(30)) {
            }
        }
        bool active() const override { return true; }
        std::atomic<bool> stalling{true};

    private:
        Clock::time_point last_;  // the device thread's own
    };
    Stalling stall;
    media->mixer().addSource(&stall);
    playTheme();
    const qint64 from = logSize();
    runFor(8000);
    const int grown = media->output()->serverLatencyMs();
    const qint64 settledFrom = logSize();
    runFor(4000);
    const int held = media->output()->serverLatencyMs();
    stall.stalling = false;
    const QStringList settled = underruns(settledFrom);
    const qsizetype atFirst = underruns(from).size() - settled.size();
    std::printf("held up: ran dry %lld times in 8 s (then holding %d ms), %lld times in the next 4 s (%d ms)\n",
                static_cast<long long>(atFirst), grown, static_cast<long long>(settled.size()), held);
    EXPECT_GE(atFirst, 2) << "30 ms without mixing did not make the stream run dry: this test shows nothing";
    EXPECT_GT(grown, kServerLatencyMs) << "it ran dry again and again and did not ask for more";
    EXPECT_LE(grown, kLongestServerLatencyMs);
    EXPECT_LE(settled.size(), 1) << "it goes on running dry at " << held << " ms:\n" << settled.join('\n').toStdString();

    // Calm, it comes down one step once kServerCalmSeconds have passed without running
    // dry. Nothing holds the mixing up now, so running dry meanwhile is a stall of the
    // whole machine (one stall may even show as two, and ask for a step more or two): the
    // calm is then waited for again from where it stands, up to three times.
    int calmAt = held, latency = held;
    QList<int> moves;
    QStringList calmDry;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        calmAt = latency = media->output()->serverLatencyMs();
        moves.clear();
        const qint64 calmFrom = logSize();
        for (int waited = 0; waited < (kServerCalmSeconds + 3) * 1000 && latency >= calmAt; waited += 250) {
            runFor(250);
            const int now = media->output()->serverLatencyMs();
            if (now != latency) moves << now - latency;
            latency = now;
        }
        calmDry = underruns(calmFrom);
        if (calmDry.isEmpty()) break;
        std::printf("calm from %d ms, the machine stalled (the stream ran dry %lld times): again\n", calmAt,
                    static_cast<long long>(calmDry.size()));
    }
    EXPECT_TRUE(calmDry.isEmpty()) << "calm, it goes on running dry:\n" << calmDry.join('\n').toStdString();
    EXPECT_EQ(moves, QList<int>{-kServerLatencyStepMs}) << "calm again from " << calmAt << " ms, it did not come down a step";
    media->mixer().removeSource(&stall);
}

// A movie's sound mixed into the same stream: all of it heard, in one piece, while its
// pictures play, and the stream does not run dry.
TEST_F(SoundServerTest, AMoviesSoundIsHeardWhole) {
    measure([&] {
        test::MovieSpec spec;
        spec.sound = "pcm_s16le";
        spec.frames = 45;
        spec.fps = 15;
        test::writeMovie(game.path() / "avi" / "m.avi", spec);
        PictureBox picture(nullptr);
        picture.resize(645, 483);
        media->addDisplayWindow(QStringLiteral("Picture1"), &picture);
        media->movieCommand(QStringLiteral("Close"));
        media->movieSet(QStringLiteral("DeviceType"), QStringLiteral("AVIVideo"));
        media->movieSet(QStringLiteral("FileName"), full(QStringLiteral("\\avi\\m.avi")));
        media->movieSet(QStringLiteral("hWndDisplay"), QStringLiteral("Picture1"));
        media->movieCommand(QStringLiteral("Open"));
        media->movieCommand(QStringLiteral("Sound"));
        media->movieCommand(QStringLiteral("Prev"));
        media->movieCommand(QStringLiteral("Play"));
        runFor(2800);
        // (once its sound is over the device pauses and the stream runs dry, as it should)
        const QStringList dry = underruns(logFrom);
        runFor(800);
        EXPECT_FALSE(picture.movieFrame().isNull()) << "the movie's pictures were not shown";
        media->movieCommand(QStringLiteral("Close"));
        runFor(200);
        monitor->stop();
        const std::vector<float>& played = monitor->samples();
        keep(played, QStringLiteral("movie.wav"));

        const std::vector<float> expected = monoToSink(test::movieTone(spec), spec.sampleRate);
        const std::size_t frames = expected.size() / 2;
        const std::size_t onset = firstAbove(played, 0.05f);
        ASSERT_NE(onset, std::size_t(-1)) << "the movie's sound was not heard";
        const std::size_t start = lineUp(played, onset > 24 ? onset - 24 : 0, expected, kSinkRate / 10, 48);
        // A stall of the machine past the stream's margin (let pass once, counted in `dry`)
        // puts a gap into it and the rest that much later: with the gap out it is whole.
        int gaps = 0;
        std::size_t end = 0;
        const std::vector<float> heard = withoutGaps(played, start, frames, &gaps, &end);
        const double matched = correlation(heard, 0, expected, 0, frames);
        std::printf("movie: its sound heard for %.2f s, correlation %.4f with the file's, %d gaps\n",
                    double(monitor->frames() - start) / kSinkRate, matched, gaps);
        EXPECT_GT(matched, 0.995) << "the movie's sound on the sink is not the file's";
        EXPECT_EQ(longestHoleMs(heard, 0, frames - kSinkRate / 500, 0.1), 0.0) << "a hole in the movie's sound";
        EXPECT_LE(gaps, dry.size()) << "gaps in the movie's sound while the stream was fed";
        EXPECT_LT(peak(played, end + kSinkRate / 100, monitor->frames()), 0.002f) << "sound after the movie's end";
        EXPECT_LE(dry.size(), 1) << "the stream ran dry:\n" << dry.join('\n').toStdString();
    });
}

// A sound server that goes away (a crash, a restart of the desktop's sound) takes the
// stream with it. The player goes on through SDL's drivers (on a machine without a sound
// card the dummy one, which plays at the real pace): a sound under way still ends, so a game that waits for its
// voice goes on, and the next sound plays.
TEST_F(SoundServerTest, WhenTheServerGoesAwayTheSoundGoesOn) {
    media.reset();
    // run.sh's second server, which this test may kill
    const QByteArray spare = qgetenv("SPARE_PULSE_SERVER");
    const pid_t server = pid_t(qEnvironmentVariableIntValue("SPARE_SERVER_PID"));
    ASSERT_FALSE(spare.isEmpty());
    ASSERT_GT(server, 0);

    const std::vector<std::int16_t> voice(std::size_t(kToneRate), 8000);  // 1 s
    writeWave(game.path() / "se" / "voice.wav", voice, kToneRate);
    ScopedEnv to{{"PULSE_SERVER", spare}};
    openMedia();
    if (HasFatalFailure()) return;
    media->wave(full(QStringLiteral("\\se\\voice.wav")), 0);
    runFor(300);
    ASSERT_TRUE(media->voicePlaying());

    ASSERT_EQ(::kill(server, SIGKILL), 0);
    runFor(3000);
    EXPECT_NE(media->output()->driver(), "server");
    EXPECT_NE(media->output()->driver(), "");
    EXPECT_FALSE(media->voicePlaying()) << "the voice waits for a server that is gone";
    media->wave(full(QStringLiteral("\\se\\tone.wav")), 0);
    EXPECT_TRUE(media->voicePlaying());
    runFor(1500);
    EXPECT_FALSE(media->voicePlaying()) << "the next sound did not play";
}

}  // namespace
}  // namespace tess

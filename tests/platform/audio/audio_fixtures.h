// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small sound files written by the tests themselves.

#include <QByteArray>
#include <QtGlobal>
#include <initializer_list>
#include <utility>
#include <QString>
#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

namespace tess::testing {

inline void putBe(QByteArray& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.append(char((value >> (8 * i)) & 0xFF));
}
inline void putLe(QByteArray& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.append(char((value >> (8 * i)) & 0xFF));
}

inline void writeBytes(const std::filesystem::path& file, const QByteArray& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.constData(), bytes.size());
}

// A one-track MIDI file at 120 beats per minute and 480 ticks per beat (so 960 ticks a
// second) holding one organ note from tick 0 to `ticks`, where the track ends: the
// piece sounds for exactly its whole length.
inline void writeSustainedNoteMidi(const std::filesystem::path& file, int ticks) {
    auto delta = [](QByteArray& out, std::uint32_t v) {
        QByteArray bytes;
        bytes.prepend(char(v & 0x7F));
        while (v >>= 7) bytes.prepend(char(0x80 | (v & 0x7F)));
        out += bytes;
    };
    QByteArray track;
    delta(track, 0); track += QByteArray("\xFF\x51\x03\x07\xA1\x20", 6);  // 500000 us per beat
    delta(track, 0); track += QByteArray("\xC0\x13", 2);                  // church organ
    delta(track, 0); track += QByteArray("\x90\x3C\x64", 3);              // note on C4
    delta(track, std::uint32_t(ticks)); track += QByteArray("\x80\x3C\x40", 3);
    delta(track, 0); track += QByteArray("\xFF\x2F\x00", 3);

    QByteArray out("MThd");
    putBe(out, 6, 4); putBe(out, 0, 2); putBe(out, 1, 2); putBe(out, 480, 2);
    out += "MTrk";
    putBe(out, std::uint32_t(track.size()), 4);
    out += track;
    writeBytes(file, out);
}

inline constexpr int kMidiTicksPerSecond = 960;

// A wave file around `data`: `format` 1 is PCM, 3 is 32-bit float.
inline QByteArray waveFile(const QByteArray& data, int rate, int channels, int bits, int format = 1) {
    QByteArray out("RIFF");
    putLe(out, std::uint32_t(36 + data.size()), 4);
    out += "WAVEfmt ";
    putLe(out, 16, 4); putLe(out, std::uint32_t(format), 2); putLe(out, std::uint32_t(channels), 2); putLe(out, std::uint32_t(rate), 4);
    putLe(out, std::uint32_t(rate * channels * bits / 8), 4); putLe(out, std::uint32_t(channels * bits / 8), 2);
    putLe(out, std::uint32_t(bits), 2);
    out += "data";
    putLe(out, std::uint32_t(data.size()), 4);
    return out + data;
}

// A PCM wave of a sine tone: `bits` 8 or 16, `channels` 1 or 2.
inline void writeSineWave(const std::filesystem::path& file, int rate, int channels, int bits, double seconds,
                          double amplitude = 0.5, double hz = 440.0) {
    const int frames = int(seconds * rate);
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2 * std::numbers::pi * hz * i / rate);
        for (int c = 0; c < channels; ++c) {
            if (bits == 8) data.append(char(std::uint8_t(128 + std::lround(v * 127))));
            else putLe(data, std::uint16_t(std::int16_t(std::lround(v * 32767))), 2);
        }
    }
    writeBytes(file, waveFile(data, rate, channels, bits));
}

// A one-track MIDI file whose track chunk is in order but holds garbage for events.
inline void writeGarbageEventsMidi(const std::filesystem::path& file) {
    writeBytes(file, QByteArray("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\0\6\0\x13\x37\x42\x42\x42", 28));
}

// A well-formed one-track file whose header claims 10,000 tracks.
inline void writeLyingHeaderMidi(const std::filesystem::path& file) {
    writeBytes(file, QByteArray("MThd\0\0\0\6\0\1\x27\x10\1\xE0MTrk\0\0\0\4\0\xFF\x2F\0", 26));
}

// Catches what is written to the process's stderr (file descriptor 2, where FluidSynth,
// GLib and Qt print) while it lives.
class CapturedStderr {
public:
    CapturedStderr() {
        std::fflush(stderr);
        file_ = std::tmpfile();
        saved_ = ::dup(2);
        ::dup2(::fileno(file_), 2);
    }
    ~CapturedStderr() {
        restore();
        std::fclose(file_);
    }
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;
    // Stops capturing and returns what was written.
    std::string text() {
        restore();
        std::string out;
        std::rewind(file_);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) out.append(buffer, n);
        return out;
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    std::FILE* file_ = nullptr;
    int saved_ = -1;
};

// Sets environment variables for the lifetime of a test and puts the old values back.
class ScopedEnv {
public:
    ScopedEnv(std::initializer_list<std::pair<const char*, QByteArray>> values) {
        for (const auto& [name, value] : values) {
            saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            qputenv(name, value);
        }
    }
    ~ScopedEnv() {
        for (const auto& s : saved_) s.wasSet ? void(qputenv(s.name, s.value)) : void(qunsetenv(s.name));
    }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    std::vector<Saved> saved_;
};

// The small GM SoundFont keeps the tests quick.
inline std::filesystem::path testSoundFont() { return "/usr/share/sounds/sf2/TimGM6mb.sf2"; }

inline float peak(const std::vector<float>& samples, std::size_t fromFrame, std::size_t toFrame) {
    float p = 0;
    for (std::size_t i = fromFrame * 2; i < toFrame * 2 && i < samples.size(); ++i) p = std::max(p, std::abs(samples[i]));
    return p;
}

}  // namespace tess::testing

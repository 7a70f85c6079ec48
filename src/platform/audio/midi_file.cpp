// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/midi_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tess::audio {

namespace {

std::uint32_t le32(const std::uint8_t* p) { return std::uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0]; }

bool tagIs(const std::vector<std::uint8_t>& d, std::size_t at, const char* tag) {
    return at + 4 <= d.size() && std::memcmp(d.data() + at, tag, 4) == 0;
}

// RIFF "RMID" files keep the Standard MIDI File in their "data" chunk.
std::optional<std::vector<std::uint8_t>> unwrapRmid(const std::vector<std::uint8_t>& d) {
    if (!tagIs(d, 0, "RIFF") || !tagIs(d, 8, "RMID")) return std::nullopt;
    std::size_t at = 12;
    while (at + 8 <= d.size()) {
        const std::size_t size = le32(d.data() + at + 4);
        if (tagIs(d, at, "data")) {
            if (at + 8 + size > d.size()) return std::nullopt;
            return std::vector<std::uint8_t>(d.begin() + at + 8, d.begin() + at + 8 + size);
        }
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

// FluidSynth's MIDI file reader (fluid_midi.c of FluidSynth 2.3), walked without building
// anything: the same byte stream, the same running status, the same checks, so that a
// file passes here exactly when the synthesizer's player would load it. The player reads
// the file only when it starts playing, on the rendering thread, and a file it cannot
// read then just "ends" at once; checking here lets "Open" fail instead.
class FluidMidiCheck {
public:
    explicit FluidMidiCheck(const std::vector<std::uint8_t>& data) : d_(data) {}

    // Whether the player would load the file, and with how many tracks.
    bool loads(int* tracksLoaded) {
        char mthd[14];
        if (!read(mthd, sizeof mthd)) return false;
        // The reader's header bytes are plain (signed) chars, and it reads them so.
        if (std::memcmp(mthd, "MThd", 4) != 0 || mthd[7] != 6 || mthd[9] > 2) return false;
        unsigned ntracks = unsigned(mthd[11]);
        ntracks += unsigned(mthd[10]) << 16;
        if (static_cast<signed char>(mthd[12]) < 0) return false;  // SMPTE timing: not supported
        division_ = int((unsigned(mthd[12]) << 8) | (unsigned(mthd[13]) & 0xff));
        const int count = int(ntracks);
        for (int i = 0; i < count; ++i) {
            if (!readTrack()) return false;
        }
        *tracksLoaded = tracks_;
        return true;
    }
    int division() const { return division_; }

private:
    static constexpr int kMaxTracks = 128;  // the player's MAX_NUMBER_OF_TRACKS

    int getc() {
        if (pushed_ >= 0) {
            const int c = pushed_;
            pushed_ = -1;
            return c;
        }
        if (pos_ >= long(d_.size())) {
            eof_ = true;
            return -1;
        }
        ++trackpos_;
        return d_[std::size_t(pos_++)];
    }
    // Reads `len` bytes (into `buf` when given); short of data it fails and sets eof.
    bool read(void* buf, long len) {
        long num = len < long(d_.size()) - pos_ ? len : long(d_.size()) - pos_;
        if (num != len) eof_ = true;
        if (num < 0) num = 0;
        if (buf && num > 0) std::memcpy(buf, d_.data() + pos_, std::size_t(num));
        pos_ += num;
        if (num == len) trackpos_ += num;
        return num == len;
    }
    bool skip(long len) {
        const long to = pos_ + len;
        if (to < 0) return false;
        eof_ = false;
        pos_ = to;
        return true;
    }
    static long length(const unsigned char* s) {
        return std::int32_t(std::uint32_t(s[3]) | std::uint32_t(s[2]) << 8 | std::uint32_t(s[1]) << 16 |
                            std::uint32_t(s[0]) << 24);
    }
    bool readVarlen() {
        varlen_ = 0;
        for (int i = 0;; ++i) {
            if (i == 4) return false;
            const int c = getc();
            if (c < 0) return false;
            if (c & 0x80) {
                varlen_ |= c & 0x7F;
                varlen_ <<= 7;
            } else {
                varlen_ += c;
                return true;
            }
        }
    }

    bool readTrack() {
        char id[5] = {};
        if (!read(id, 4)) return false;
        // Only ASCII up to the first NUL counts; the reader compares C strings.
        for (const char* c = id; *c; ++c)
            if (static_cast<unsigned char>(*c) & 0x80) return false;
        // Any other chunk: the reader skips it and then tests the same id again, reading
        // length after length until it runs off the end (or forever): never a track.
        if (std::strcmp(id, "MTrk") != 0) return false;
        unsigned char len[4];
        if (!read(len, 4)) return false;
        tracklen_ = length(len);
        trackpos_ = 0;
        eot_ = false;
        while (!(eot_ || trackpos_ >= tracklen_)) {
            if (!readEvent()) return false;
        }
        if (trackpos_ < tracklen_ && !skip(tracklen_ - trackpos_)) return false;
        if (tracks_ >= kMaxTracks) return false;
        ++tracks_;
        return !eof_;
    }

    bool readEvent() {
        if (!readVarlen()) return false;  // delta time
        int status = getc();
        if (status < 0) return false;
        if ((status & 0x80) == 0) {
            if ((running_ & 0x80) == 0) return false;  // undefined status, no running status
            pushed_ = status;
            status = running_;
        }
        running_ = status;
        if (status == 0xF0) {  // system exclusive
            if (!readVarlen()) return false;
            return varlen_ == 0 || read(nullptr, varlen_);
        }
        if (status == 0xFF) {  // meta event
            const int type = getc();
            if (type < 0 || !readVarlen()) return false;
            unsigned char tempo[3] = {};
            if (type == 0x51 && varlen_ == 3) {
                if (!read(tempo, 3)) return false;
            } else if (varlen_ && !read(nullptr, varlen_)) {
                return false;
            }
            switch (type) {
            case 0x2F: eot_ = true; return varlen_ == 0;  // end of track
            // A tempo of zero microseconds a beat would stop the player's clock for good:
            // it divides by it.
            case 0x51: return varlen_ == 3 && (tempo[0] | tempo[1] | tempo[2]) != 0;
            case 0x54: return varlen_ == 5;               // SMPTE offset
            case 0x58: return varlen_ == 4;               // time signature
            case 0x59: return varlen_ == 2;               // key signature
            default: return true;
            }
        }
        if (getc() < 0) return false;  // every channel message has a first data byte
        switch (status & 0xF0) {
        case 0x80: case 0x90: case 0xA0: case 0xB0: case 0xE0: return getc() >= 0;
        case 0xC0: case 0xD0: return true;
        default: return false;  // 0xF1..0xFE: not a message a file may hold
        }
    }

    const std::vector<std::uint8_t>& d_;
    long pos_ = 0;
    bool eof_ = false;
    int pushed_ = -1;
    int running_ = -1;
    long trackpos_ = 0;
    long tracklen_ = 0;
    bool eot_ = false;
    long long varlen_ = 0;  // wide enough for the shift before a fifth byte is refused
    int tracks_ = 0;
    int division_ = 0;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> midiFileBytes(std::vector<std::uint8_t> data) {
    if (auto inner = unwrapRmid(data)) data = std::move(*inner);
    FluidMidiCheck check(data);
    int tracks = 0;
    // Beyond what the player accepts: a piece needs a track and a time base, or it would
    // "play" without ever moving.
    if (!check.loads(&tracks) || tracks == 0 || check.division() == 0) return std::nullopt;
    return data;
}

std::optional<MidiFileHandle> MidiFileHandle::open(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxMidiFileBytes) {
        ::close(fd);
        return std::nullopt;
    }
    return MidiFileHandle(fd, st.st_size);
}

MidiFileHandle& MidiFileHandle::operator=(MidiFileHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
    }
    return *this;
}

MidiFileHandle::~MidiFileHandle() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::vector<std::uint8_t>> MidiFileHandle::read() {
    if (fd_ < 0) return std::nullopt;
    // The size seen at open is a guide only: a file that grows meanwhile is read up to
    // the limit and refused beyond it.
    std::vector<std::uint8_t> data(std::size_t(std::clamp<std::int64_t>(size_, 0, kMaxMidiFileBytes)) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == data.size()) {
            if (std::int64_t(data.size()) > kMaxMidiFileBytes) return std::nullopt;
            data.resize(std::min<std::size_t>(data.size() * 2, std::size_t(kMaxMidiFileBytes) + 1));
        }
        const ssize_t n = ::read(fd_, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        got += std::size_t(n);
    }
    data.resize(got);
    return midiFileBytes(std::move(data));
}

std::optional<std::vector<std::uint8_t>> readMidiFile(const std::filesystem::path& file) {
    auto handle = MidiFileHandle::open(file);
    if (!handle) return std::nullopt;
    return handle->read();
}

}  // namespace tess::audio

// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo_game/music.h"

#include "demo_game/common.h"

#include <QRegularExpression>

#include <algorithm>
#include <initializer_list>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace demo {
namespace {

// Division of every file: 480 ticks per quarter-note beat.
constexpr int kTicksPerBeat = 480;

// Each value is cut to its low 8 bits: 480 gives 0xE0.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(static_cast<char>(v & 0xFF));
    return out;
}

// ---- standard MIDI file writer --------------------------------------------------

struct Event {
    uint32_t tick;
    int order;  // at one tick: note-offs (0) before everything else (1), end of track last (2)
    QByteArray bytes;
};

// Collects events in any order; chunk sorts them by tick and encodes them as delta times.
class Track {
public:
    // Meta type 0x03 names the track at tick 0.
    explicit Track(const QByteArray& name) { meta(0, 0x03, name); }

    // A meta event is FF, the type, a variable-length size, then the data.
    void meta(uint32_t tick, uint8_t type, const QByteArray& data) {
        QByteArray b;
        b.append(char(0xFF));
        b.append(char(type));
        b.append(varLen(static_cast<uint32_t>(data.size())));
        b.append(data);
        events_.push_back({tick, 1, b});
    }
    void channel(uint32_t tick, uint8_t status, uint8_t d1, uint8_t d2, int order = 1) {
        events_.push_back({tick, order, bytes({status, d1, d2})});
    }
    // Program change takes a single data byte and is always placed at tick 0.
    void program(int ch, int program) {
        events_.push_back({0, 1, bytes({0xC0 | ch, program})});
    }
    void control(uint32_t tick, int ch, int controller, int value) { channel(tick, 0xB0 | ch, controller, value); }
    void note(uint32_t tick, uint32_t length, int ch, int pitch, int velocity) {
        // Velocity is kept at 1 or more because a note-on with velocity 0 means note-off. The off
        // gets order 0, so a note that ends where the same pitch starts again is released before
        // the new one sounds.
        channel(tick, 0x90 | ch, pitch, std::clamp(velocity, 1, 127));
        channel(tick + length, 0x80 | ch, pitch, 64, 0);
    }

    // The chunk, ending at endTick so that every track of a piece ends together and a
    // looping player restarts exactly on the bar line.
    QByteArray chunk(uint32_t endTick) const {
        // Works on a copy, so the track stays unchanged and chunk can be called again.
        std::vector<Event> events = events_;
        events.push_back({endTick, 2, QByteArray("\xFF\x2F\x00", 3)});
        // Being stable, the sort keeps events with equal tick and order in the order they were
        // added.
        std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
        });
        QByteArray body;
        uint32_t last = 0;
        for (const Event& e : events) {
            // Any event past endTick would come after the end-of-track event, so it is refused.
            if (e.tick > endTick) throw std::runtime_error("a note lasts past the end of its piece");
            // Delta from the previous event: ticks 0, 480 and 960 give 0, 480 and 480.
            body.append(varLen(e.tick - last));
            body.append(e.bytes);
            last = e.tick;
        }
        QByteArray out("MTrk");
        appendBE32(out, static_cast<uint32_t>(body.size()));
        return out + body;
    }

    // Big-endian: 6 gives 00 00 00 06.
    static void appendBE32(QByteArray& out, uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.append(char((v >> s) & 0xFF));
    }

private:
    // Seven bits per byte, most significant first, with the top bit set on all but the last byte:
    // 480 = 3 * 128 + 96 gives 83 60, and 0 gives a single 00.
    static QByteArray varLen(uint32_t v) {
        QByteArray out;
        out.prepend(char(v & 0x7F));
        while (v >>= 7) out.prepend(char((v & 0x7F) | 0x80));
        return out;
    }
    std::vector<Event> events_;
};

// The header holds format 1 (tracks played together), the track count as a 16-bit value whose high
// byte is 0, and 480 ticks per beat as 01 E0.
QByteArray midiFile(const std::vector<Track>& tracks, uint32_t endTick) {
    QByteArray out("MThd");
    Track::appendBE32(out, 6);
    out.append(bytes({0, 1, 0, static_cast<int>(tracks.size()), kTicksPerBeat >> 8, kTicksPerBeat}));
    for (const Track& t : tracks) out += t.chunk(endTick);
    return out;
}

// ---- a little notation ------------------------------------------------------------

// "C5", "F#4", "Bb3" -> MIDI note number (C4 = 60).
int pitchOf(const QString& name) {
    // Semitones above C for each letter.
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const QChar letter = name[0].toUpper();
    if (letter < u'A' || letter > u'G') throw std::runtime_error("bad note " + name.toStdString());
    // Sharps and flats shift the pitch class, which may then leave 0..11: "Cb4" gives -1 + 60 =
    // 59.
    int pc = base[letter.unicode() - 'A'];
    int i = 1;
    if (i < name.size() && name[i] == u'#') { ++pc; ++i; }
    else if (i < name.size() && name[i] == u'b') { --pc; ++i; }
    bool ok = false;
    const int octave = name.mid(i).toInt(&ok);
    if (!ok) throw std::runtime_error("bad octave in " + name.toStdString());
    // Example: "F#4" gives 6 + 5 * 12 = 66, and "Bb3" gives 10 + 4 * 12 = 58.
    return (octave + 1) * 12 + pc;
}

struct Note {
    double start, length;  // in beats
    int pitch;             // -1 for a rest
};

// A melody as "pitch/beats" tokens with "|" between bars, e.g. "G4/1 C5/1.5 R/0.5 | ...".
// Every bar must add up to the metre, which catches slips in the tunes below.
std::vector<Note> parseMelody(const QString& text, int beatsPerBar) {
    // t is the absolute start in beats, carried across bars.
    std::vector<Note> notes;
    double t = 0;
    int bar = 1;
    for (const QString& barText : text.split(u'|')) {
        double inBar = 0;
        for (const QString& token : barText.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts)) {
            const QStringList parts = token.split(u'/');
            if (parts.size() != 2) throw std::runtime_error("bad melody token " + token.toStdString());
            const double beats = parts[1].toDouble();
            // "R" is a rest (pitch -1); any other name goes through pitchOf.
            notes.push_back({t, beats, parts[0] == u"R" ? -1 : pitchOf(parts[0])});
            t += beats;
            inBar += beats;
        }
        // A trailing "|" makes an empty bar of 0 beats, which this check refuses.
        if (std::abs(inBar - beatsPerBar) > 1e-9)
            throw std::runtime_error("melody bar " + std::to_string(bar) + " has " + std::to_string(inBar) + " beats");
        ++bar;
    }
    return notes;
}

struct Chord {
    double start, length;    // in beats
    int root;                // pitch class 0..11
    std::vector<int> tones;  // intervals above the root
};

// Chords per bar, "C | Am | F G7 | ...": the chords of a bar share it equally.
std::vector<Chord> parseChords(const QString& text, int beatsPerBar) {
    std::vector<Chord> chords;
    double barStart = 0;
    for (const QString& barText : text.split(u'|')) {
        const QStringList names = barText.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        // The chords of a bar split it evenly: "F G" in 4/4 gives 2 beats each.
        const double each = static_cast<double>(beatsPerBar) / names.size();
        for (int i = 0; i < names.size(); ++i) {
            QString n = names[i];
            // The root is the letter plus an optional # or b; the rest of the name is the quality.
            int rootLen = (n.size() > 1 && (n[1] == u'#' || n[1] == u'b')) ? 2 : 1;
            // Octave 0 keeps the number non-negative before % 12: "Bb0" = 22 gives 10, and "Cb0" =
            // 11 gives 11.
            const int root = pitchOf(n.left(rootLen) + "0") % 12;
            const QString quality = n.mid(rootLen);
            std::vector<int> tones;
            if (quality.isEmpty()) tones = {0, 4, 7};
            else if (quality == u"m") tones = {0, 3, 7};
            else if (quality == u"7") tones = {0, 4, 7, 10};
            else if (quality == u"maj7") tones = {0, 4, 7, 11};
            else if (quality == u"m7") tones = {0, 3, 7, 10};
            else throw std::runtime_error("unknown chord " + n.toStdString());
            chords.push_back({barStart + i * each, each, root, tones});
        }
        barStart += beatsPerBar;
    }
    return chords;
}

// Rounds to the nearest tick: 1.5 beats give 720.
uint32_t ticks(double beats) { return static_cast<uint32_t>(std::lround(beats * kTicksPerBeat)); }

// The chord's root placed in the octave starting at `low`.
int rootFrom(const Chord& c, int low) { return low + ((c.root - low) % 12 + 12) % 12; }

void playMelody(Track& t, int ch, const std::vector<Note>& notes, int velocity, int beatsPerBar) {
    for (const Note& n : notes) {
        // Rests make no events.
        if (n.pitch < 0) continue;
        // Notes starting a bar get 8 more velocity. Each note is cut 30 ticks short, so a one-beat
        // note is held for 450 ticks.
        const bool downbeat = std::fmod(n.start, beatsPerBar) < 1e-9;
        // A touch of separation keeps repeated notes distinct.
        t.note(ticks(n.start), ticks(n.length) - 30, ch, n.pitch, velocity + (downbeat ? 8 : 0));
    }
}

// Broken chords in eighths: root, fifth, octave, tenth and back, with the sustain pedal
// changed on every chord.
void arpeggio(Track& t, int ch, const std::vector<Chord>& chords, int velocity, int low) {
    for (const Chord& c : chords) {
        const int r = rootFrom(c, low);
        const int third = c.tones[1];
        // Eight eighths from the root up to the tenth and back down. tones[1] is the third (3 or 4
        // semitones), which every quality parseChords accepts has.
        const int shape[] = {r, r + 7, r + 12, r + 12 + third, r + 19, r + 12 + third, r + 12, r + 7};
        // Eighths in the chord: 4 beats give 8 steps (the whole shape once), 3 beats give 6.
        const int steps = static_cast<int>(std::lround(c.length * 2));
        // The pedal goes up at the chord start and down 10 ticks later, so the old chord's notes
        // stop and the new ones are held.
        t.control(ticks(c.start), ch, 64, 0);
        t.control(ticks(c.start) + 10, ch, 64, 127);
        for (int i = 0; i < steps; ++i) {
            const double at = c.start + i * 0.5;
            // Each note lasts until 20 ticks before the chord's end, so the broken chord rings on;
            // off-beat eighths are 8 softer.
            t.note(ticks(at), ticks(c.length - i * 0.5) - 20, ch, shape[i % 8], velocity - (i % 2 ? 8 : 0));
        }
    }
    // The final release falls 5 ticks before the last chord's end, which keeps it within the
    // piece's endTick.
    if (!chords.empty()) t.control(ticks(chords.back().start + chords.back().length) - 5, ch, 64, 0);
}

// Held chords in the middle register.
void pad(Track& t, int ch, const std::vector<Chord>& chords, int velocity) {
    for (const Chord& c : chords) {
        const int r = rootFrom(c, 55);  // G3 .. F#4
        // Every tone of the chord starts together and is held for the chord's length less 10
        // ticks.
        for (int tone : c.tones) t.note(ticks(c.start), ticks(c.length) - 10, ch, r + tone, velocity);
    }
}

// Root on the chord's first beat, fifth halfway through.
void bass(Track& t, int ch, const std::vector<Chord>& chords, int velocity) {
    for (const Chord& c : chords) {
        const int r = rootFrom(c, 36);  // C2 .. B2
        if (c.length >= 2) {
            // Root on the first half and the fifth above it on the rest: 4 beats split 2 + 2, and
            // 3 beats split 1 + 2.
            const double half = std::floor(c.length / 2);
            t.note(ticks(c.start), ticks(half) - 20, ch, r, velocity);
            t.note(ticks(c.start + half), ticks(c.length - half) - 20, ch, r + 7, velocity - 8);
        } else {
            t.note(ticks(c.start), ticks(c.length) - 20, ch, r, velocity);
        }
    }
}

// "Oom-pah" for a march-like piece: bass on beats 1 and 3, short chords on 2 and 4;
// in 3/4 a waltz: bass on 1, chords on 2 and 3.
void oomPah(Track& t, int ch, const std::vector<Chord>& chords, int velocity) {
    for (const Chord& c : chords) {
        const int r = rootFrom(c, 43);  // G2 .. F#3
        // One hit per whole beat of the chord.
        const int beats = static_cast<int>(std::lround(c.length));
        for (int b = 0; b < beats; ++b) {
            const uint32_t at = ticks(c.start + b);
            // With four beats, beats 1 and 3 play the root and the fifth; with any other count
            // only beat 1 plays the root. All other beats play the chord tones in the 55..66
            // register, 0.45 beat long and 14 softer.
            if (b % 2 == 0 && beats == 4) t.note(at, ticks(0.8), ch, b == 0 ? r : r + 7, velocity);
            else if (b == 0) t.note(at, ticks(0.8), ch, r, velocity);
            else
                for (int tone : c.tones) t.note(at, ticks(0.45), ch, rootFrom(c, 55) + tone, velocity - 14);
        }
    }
}

Track conductor(int bpm, int beatsPerBar) {
    Track t("Conductor");
    // Tempo as microseconds per beat: 120 bpm gives 500000, written below as 07 A1 20.
    const uint32_t usPerBeat = 60000000u / static_cast<uint32_t>(bpm);
    // Time signature: numerator, denominator as a power of two (2 means a quarter), 24 MIDI clocks
    // per click, 8 thirty-seconds per quarter.
    t.meta(0, 0x58, bytes({beatsPerBar, 2, 24, 8}));
    t.meta(0, 0x51, bytes({static_cast<int>(usPerBeat >> 16), static_cast<int>(usPerBeat >> 8), static_cast<int>(usPerBeat)}));
    return t;
}

Track instrument(const QByteArray& name, int ch, int program, int volume, int pan) {
    Track t(name);
    t.program(ch, program);
    // Controllers 7 (volume) and 10 (pan, 64 is centre) are set at tick 0, and 91 is the reverb
    // send.
    t.control(0, ch, 7, volume);
    t.control(0, ch, 10, pan);
    t.control(0, ch, 91, 50);  // a little room
    return t;
}

// General MIDI program numbers (0-based).
enum Program { Piano = 0, Celesta = 8, MusicBox = 10, AcousticBass = 32, Pizzicato = 45, Harp = 46,
               Strings = 48, SlowStrings = 49, Flute = 73, PanFlute = 75 };

// ---- the pieces -----------------------------------------------------------------

// Talmo's theme, C major, for the title screen: flute over a rolling piano.
QByteArray talmoTheme() {
    const int bar = 4;
    const auto melody = parseMelody(
        "G4/1 C5/1 E5/1 G5/1 | A5/1.5 G5/0.5 E5/2 | F5/1 A5/1 G5/1 F5/1 | E5/1.5 D5/0.5 D5/2 |"
        "G4/1 C5/1 E5/1 G5/1 | A5/1 C6/1 B5/1 A5/1 | A5/1 G5/1 F5/1 D5/1 | C5/3 R/1 |"
        "A5/1.5 G5/0.5 F5/1 C5/1 | G5/1.5 F5/0.5 E5/1 C5/1 | F5/1 E5/1 D5/1 B4/1 | C5/1 E5/1 G5/1 C6/1 |"
        "A5/1 C6/1 B5/1 D6/1 | C6/4", bar);
    const auto chords = parseChords("C | Am | F | G | C | Am | F G | C | F | C | Dm G | C | F G7 | C", bar);
    // Every chord but the last is broken up; the piano holds the final chord as a pad instead.
    const std::vector<Chord> rolling(chords.begin(), chords.end() - 1);
    const std::vector<Chord> last(chords.end() - 1, chords.end());

    Track flute = instrument("Flute", 0, Flute, 110, 64);
    playMelody(flute, 0, melody, 92, bar);
    Track piano = instrument("Piano", 1, Piano, 96, 50);
    arpeggio(piano, 1, rolling, 70, 43);
    pad(piano, 1, last, 64);
    Track strings = instrument("Strings", 2, SlowStrings, 70, 80);
    pad(strings, 2, chords, 48);
    Track bassTrack = instrument("Bass", 3, AcousticBass, 100, 64);
    bass(bassTrack, 3, chords, 84);
    // The conductor comes first, and every track ends after 14 bars, at 26880 ticks.
    return midiFile({conductor(120, bar), flute, piano, strings, bassTrack}, ticks(14 * bar));
}

// "asa": a bright G major morning tune with celesta and pizzicato oom-pah.
QByteArray morning() {
    const int bar = 4;
    const auto melody = parseMelody(
        "D5/1 G5/1 B5/1 G5/1 | E5/1 G5/1 C6/2 | A5/1 F#5/1 D5/1 F#5/1 | G5/3 R/1 |"
        "B5/1 A5/1 G5/1 E5/1 | C6/1 B5/1 A5/1 G5/1 | F#5/1 A5/1 D6/1 C6/1 | B5/2 G5/2", bar);
    const auto chords = parseChords("G | C | D | G | Em | C | D7 | G", bar);
    Track celesta = instrument("Celesta", 0, Celesta, 112, 64);
    playMelody(celesta, 0, melody, 96, bar);
    Track pizz = instrument("Pizzicato", 1, Pizzicato, 100, 54);
    // The chords here last four beats each, so oomPah plays root, chord, fifth, chord in every
    // bar.
    oomPah(pizz, 1, chords, 84);
    Track strings = instrument("Strings", 2, Strings, 64, 76);
    pad(strings, 2, chords, 44);
    return midiFile({conductor(112, bar), celesta, pizz, strings}, ticks(8 * bar));
}

// "umi": a gentle F major waltz for the beach, pan flute over harp.
QByteArray sea() {
    const int bar = 3;
    const auto melody = parseMelody(
        "C5/2 F5/1 | A5/2 G5/1 | F5/1 D5/1 F5/1 | E5/2 C5/1 | D5/1 F5/1 A5/1 | Bb5/2 A5/1 |"
        "G5/1 E5/1 C5/1 | F5/3 | D6/2 C6/1 | A5/2 F5/1 | G5/1 Bb5/1 E5/1 | F5/3", bar);
    const auto chords = parseChords("F | F | Bb | C | Dm | Bb | C7 | F | Bb | F | C7 | F", bar);
    Track flute = instrument("Pan flute", 0, PanFlute, 108, 64);
    playMelody(flute, 0, melody, 90, bar);
    Track harp = instrument("Harp", 1, Harp, 100, 48);
    // In 3/4 each chord lasts 3 beats, so the harp plays 6 eighths per chord; a low of 41 puts the
    // roots from F2 up.
    arpeggio(harp, 1, chords, 72, 41);
    Track strings = instrument("Strings", 2, SlowStrings, 70, 84);
    pad(strings, 2, chords, 46);
    return midiFile({conductor(96, bar), flute, harp, strings}, ticks(12 * bar));
}

// "yoru": a slow D major night piece, music box over strings.
QByteArray night() {
    const int bar = 4;
    const auto melody = parseMelody(
        "F#5/2 A5/2 | B5/1.5 A5/0.5 F#5/2 | G5/1 F#5/1 E5/1 D5/1 | E5/4 |"
        "F#5/2 A5/2 | D6/1.5 C#6/0.5 B5/2 | B5/1 A5/1 G5/1 E5/1 | D5/4", bar);
    // "G A" share bar 7 at two beats each, so the bass gives each chord one beat of root and one
    // of fifth.
    const auto chords = parseChords("D | Bm | G | A | D | Bm | G A | D", bar);
    Track box = instrument("Music box", 0, MusicBox, 112, 64);
    playMelody(box, 0, melody, 96, bar);
    Track piano = instrument("Piano", 1, Piano, 84, 50);
    arpeggio(piano, 1, chords, 56, 43);
    Track strings = instrument("Strings", 2, SlowStrings, 80, 78);
    pad(strings, 2, chords, 52);
    Track bassTrack = instrument("Bass", 3, AcousticBass, 90, 64);
    bass(bassTrack, 3, chords, 70);
    return midiFile({conductor(80, bar), box, piano, strings, bassTrack}, ticks(8 * bar));
}

}  // namespace

// Each piece is built in memory first, then written to midi/<title>.mid; the titles come back in
// that order.
QStringList writeMusic(const QString& root) {
    const struct {
        QString title;
        QByteArray bytes;
    } pieces[] = {
        {QStringLiteral("Talmoのテーマ"), talmoTheme()},
        {QStringLiteral("asa"), morning()},
        {QStringLiteral("umi"), sea()},
        {QStringLiteral("yoru"), night()},
    };
    QStringList titles;
    for (const auto& piece : pieces) {
        writeFile(root, "midi/" + piece.title + ".mid", piece.bytes);
        titles << piece.title;
    }
    return titles;
}

}  // namespace demo

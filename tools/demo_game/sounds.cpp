// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo_game/sounds.h"

#include "demo_game/common.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace demo {
namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;

Samples silence(double seconds) { return Samples(static_cast<size_t>(seconds * kRate), 0.0); }

// Scales to the given peak and writes a RIFF WAVE file with one PCM data chunk.
QByteArray wavFile(Samples s, double peak) {
    double max = 0;
    for (double v : s) max = std::max(max, std::abs(v));
    const double gain = max > 0 ? peak / max : 0;
    QByteArray pcm;
    pcm.reserve(static_cast<qsizetype>(s.size() * 2));
    for (double v : s) putU16(pcm, static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(v * gain, -1.0, 1.0) * 32767))));

    QByteArray out;
    putFourCC(out, "RIFF");
    putU32(out, static_cast<uint32_t>(36 + pcm.size()));
    putFourCC(out, "WAVE");
    putFourCC(out, "fmt ");
    putU32(out, 16);
    putU16(out, 1);          // PCM
    putU16(out, 1);          // mono
    putU32(out, kRate);
    putU32(out, kRate * 2);  // bytes per second
    putU16(out, 2);          // block align
    putU16(out, 16);         // bits per sample
    putFourCC(out, "data");
    putU32(out, static_cast<uint32_t>(pcm.size()));
    return out + pcm;
}

// Short linear fades so no sound starts or stops with a click.
void fadeEdges(Samples& s, double seconds = 0.01) {
    const size_t n = std::min(s.size() / 2, static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < n; ++i) {
        const double g = static_cast<double>(i) / n;
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

// One-pole low-pass, the cheapest way to colour noise.
struct LowPass {
    double y = 0;
    double step(double x, double cutoffHz) {
        y += (1 - std::exp(-2 * kPi * cutoffHz / kRate)) * (x - y);
        return y;
    }
};

// ---- effects --------------------------------------------------------------------

// Three knocks on a wooden door: a few damped low resonances and a short thud of noise.
Samples doorKnock() {
    Samples s = silence(1.0);
    Random rnd(101);
    const double knocks[] = {0.04, 0.32, 0.60};
    const struct { double hz, amp, tau; } modes[] = {{150, 1.0, 0.045}, {290, 0.6, 0.03}, {530, 0.35, 0.018}, {870, 0.15, 0.01}};
    for (double at : knocks) {
        LowPass lp;
        const size_t start = static_cast<size_t>(at * kRate);
        for (size_t i = 0; start + i < s.size() && i < static_cast<size_t>(0.25 * kRate); ++i) {
            const double t = static_cast<double>(i) / kRate;
            double v = 0;
            for (const auto& m : modes) v += m.amp * std::exp(-t / m.tau) * std::sin(2 * kPi * m.hz * t);
            v += 0.8 * lp.step(rnd.bipolar(), 1200) * std::exp(-t / 0.006);
            s[start + i] += v;
        }
    }
    fadeEdges(s, 0.005);
    return s;
}

// A wave running up the sand and drawing back: low-passed noise that brightens as it
// swells, then a fizzing tail as the water slides away.
Samples seaSwish() {
    const double length = 3.4;
    Samples s = silence(length);
    Random rnd(202);
    LowPass body, fizzLow, fizzHigh;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double swell = t < 1.3 ? 0.5 - 0.5 * std::cos(kPi * t / 1.3) : std::exp(-(t - 1.3) / 0.7);
        const double noise = rnd.bipolar();
        const double rumble = body.step(noise, 300 + 1700 * swell) * swell;
        // band of high noise for the foam, strongest just after the crest
        const double foam = fizzHigh.step(noise, 6000) - fizzLow.step(noise, 1500);
        const double foamEnv = t < 1.1 ? 0 : (t - 1.1) / 0.4 * std::exp(-(t - 1.1) / 0.55);
        s[i] = 1.6 * rumble + 0.5 * foam * std::min(1.0, foamEnv);
    }
    fadeEdges(s, 0.05);
    return s;
}

// Wind chime strokes over a loop of exactly three seconds. Each stroke's ringing tail is
// wrapped round to the start, so the loop plays on without a seam.
Samples windChime() {
    Samples s = silence(3.0);
    const double strokes[][2] = {{0.00, 1318.5}, {0.42, 1568.0}, {1.05, 1760.0}, {1.55, 2093.0}, {2.25, 1568.0}, {2.60, 2349.3}};
    const struct { double ratio, amp, tau; } partials[] = {{1.0, 1.0, 1.1}, {2.76, 0.45, 0.45}, {5.40, 0.22, 0.22}, {8.93, 0.1, 0.1}};
    for (const auto& stroke : strokes) {
        const size_t start = static_cast<size_t>(stroke[0] * kRate);
        for (size_t i = 0; i < static_cast<size_t>(3.0 * kRate); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double attack = std::min(1.0, t / 0.002);
            double v = 0;
            for (const auto& p : partials) {
                const double hz = stroke[1] * p.ratio;
                if (hz < kRate * 0.45) v += p.amp * std::exp(-t / p.tau) * std::sin(2 * kPi * hz * t);
            }
            s[(start + i) % s.size()] += attack * v;
        }
    }
    return s;
}

// A ship's horn far away: two low reedy tones a major third apart.
Samples shipHorn() {
    const double length = 2.6;
    Samples s = silence(length);
    const double tones[] = {110.0, 138.6};
    std::vector<double> phase(2, 0.0);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = std::min(1.0, t / 0.18) * (t > 1.8 ? std::exp(-(t - 1.8) / 0.25) : 1.0);
        double v = 0;
        for (int k = 0; k < 2; ++k) {
            const double hz = tones[k] * (1 + 0.004 * std::sin(2 * kPi * 4.5 * t));
            phase[k] += 2 * kPi * hz / kRate;
            for (int h = 1; h * tones[k] < 2500; ++h) v += std::sin(h * phase[k]) / std::pow(h, 1.4);
        }
        s[i] = env * v;
    }
    fadeEdges(s, 0.02);
    return s;
}

// ---- voice ----------------------------------------------------------------------

struct Formants {
    double f[3];
};

Formants vowel(char v) {
    switch (v) {
    case 'a': return {{850, 1350, 2900}};
    case 'i': return {{330, 2600, 3300}};
    case 'u': return {{380, 1600, 2700}};
    case 'e': return {{520, 2150, 2950}};
    case 'o': return {{520, 950, 2800}};
    default: return {{260, 1200, 2600}};  // the murmur of m and n
    }
}

// One spoken mora: an optional consonant, a vowel (' ' for a pause), its length and the
// pitch at its start and end.
struct Mora {
    char consonant;
    char vowel;
    double seconds;
    double f0Start, f0End;
};

// A girl's voice made from harmonics shaped by vowel formants; consonants are only
// hinted at (a gap and a click for k and t, a hiss for s, a hum for m and n), which
// is enough to sound like a spoken phrase without words.
Samples voice(const std::vector<Mora>& morae, uint64_t seed) {
    double total = 0.05;
    for (const Mora& m : morae) total += m.seconds;
    Samples s = silence(total + 0.1);
    Random rnd(seed);
    LowPass hissLow, hissHigh;
    constexpr int kHarmonics = 18;
    double phase[kHarmonics + 1] = {};
    Formants current = vowel('a');
    size_t i = static_cast<size_t>(0.05 * kRate);
    for (const Mora& m : morae) {
        const size_t n = static_cast<size_t>(m.seconds * kRate);
        const Formants target = vowel(m.vowel);
        const Formants from = current;
        const double onset = m.consonant == 's' ? 0.08 : (m.consonant == 'k' || m.consonant == 't') ? 0.035 : 0.0;
        for (size_t j = 0; j < n && i < s.size(); ++j, ++i) {
            const double t = static_cast<double>(j) / kRate;
            if (m.vowel == ' ') { s[i] = 0; continue; }
            const double noise = rnd.bipolar();
            if (t < onset) {  // the consonant before the vowel
                if (m.consonant == 's') s[i] = 0.25 * (hissHigh.step(noise, 9000) - hissLow.step(noise, 3500)) * std::sin(kPi * t / onset);
                else s[i] = (t > onset - 0.008) ? 0.35 * noise : 0.0;
                continue;
            }
            const double tv = t - onset;
            const double vowelLen = m.seconds - onset;
            // glide into the new vowel over 50 ms; nasals hum first
            const double glide = std::min(1.0, tv / 0.05);
            const bool nasal = (m.consonant == 'm' || m.consonant == 'n') && tv < 0.06;
            Formants f;
            for (int k = 0; k < 3; ++k) f.f[k] = nasal ? vowel('n').f[k] : from.f[k] + (target.f[k] - from.f[k]) * glide;
            const double env = std::min(1.0, tv / 0.025) * std::min(1.0, (vowelLen - tv) / 0.045) * (nasal ? 0.45 : 1.0);
            const double vibrato = tv > 0.12 ? 1 + 0.012 * std::sin(2 * kPi * 5.5 * tv) : 1.0;
            const double f0 = (m.f0Start + (m.f0End - m.f0Start) * tv / vowelLen) * vibrato;
            double v = 0;
            for (int h = 1; h <= kHarmonics; ++h) {
                phase[h] += 2 * kPi * h * f0 / kRate;
                const double hz = h * f0;
                if (hz > 5200) continue;
                double gain = 0;
                const double bandwidth[] = {90, 120, 180};
                const double level[] = {1.0, 0.7, 0.35};
                for (int k = 0; k < 3; ++k) {
                    const double d = (hz - f.f[k]) / (bandwidth[k] / 2);
                    gain += level[k] / (1 + d * d);
                }
                v += gain * std::sin(phase[h]) / std::pow(h, 0.6);
            }
            s[i] = env * v;
        }
        if (m.vowel != ' ') current = target;
    }
    fadeEdges(s, 0.01);
    return s;
}

}  // namespace

void writeSounds(const QString& root) {
    writeFile(root, "se/door.wav", wavFile(doorKnock(), 0.8));
    writeFile(root, "se/nami.wav", wavFile(seaSwish(), 0.7));
    writeFile(root, "se/chime.wav", wavFile(windChime(), 0.6));
    writeFile(root, "se/fue.wav", wavFile(shipHorn(), 0.7));
    // "Makasete ... ojiichan." - a promise, rising and then settling.
    writeFile(root, "voice/talmo1.wav", wavFile(voice({{'m', 'a', 0.17, 300, 320}, {'k', 'a', 0.18, 330, 350},
                                                         {'s', 'e', 0.22, 350, 330}, {'t', 'e', 0.30, 320, 290},
                                                         {0, ' ', 0.16, 0, 0}, {0, 'o', 0.16, 310, 330},
                                                         {'t', 'i', 0.14, 340, 345}, {0, 'i', 0.12, 345, 335},
                                                         {'t', 'a', 0.16, 330, 310}, {'n', 'n', 0.26, 300, 270}}, 301), 0.75));
    // "Kirei!" - delighted, climbing.
    writeFile(root, "voice/talmo2.wav", wavFile(voice({{'k', 'i', 0.16, 330, 370}, {'r', 'e', 0.2, 380, 430},
                                                         {0, 'i', 0.34, 440, 400}}, 302), 0.75));
    // "Mitete ne" - soft and warm, falling.
    writeFile(root, "voice/talmo3.wav", wavFile(voice({{'m', 'i', 0.17, 310, 325}, {'t', 'e', 0.16, 325, 315},
                                                         {'t', 'e', 0.18, 315, 300}, {'n', 'e', 0.4, 300, 260}}, 303), 0.75));
}

}  // namespace demo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo_game/movies.h"

#include "avi_writer/avi_writer.h"
#include "demo_game/common.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <vector>

namespace demo {
namespace {

// Every movie is 320 x 240 at 15 fps with 22050 Hz mono sound, so 45 frames last 3 s and match a
// 3.0 s sound.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFps = 15;
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A new QImage's pixels are undefined, so drawFrame must cover the whole picture; both movies fill
// every row with sky, water and sand. The pen is off, so shapes are only filled unless drawFrame
// sets a pen.
QImage frameOf(const std::function<void(QPainter&, int)>& drawFrame, int i) {
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    drawFrame(p, i);
    p.end();
    return img;
}

void writeMovie(const QString& root, const char* name, const char* codec, int frameCount,
                const std::function<void(QPainter&, int)>& drawFrame, std::vector<int16_t> sound) {
    avi::Movie m;
    m.videoCodec = codec;
    m.width = kWidth;
    m.height = kHeight;
    m.fps = kFps;
    m.frames = frameCount;
    // The callback holds drawFrame by reference, which stays valid because avi::write runs before
    // this function returns.
    m.picture = [&](int i) { return frameOf(drawFrame, i); };
    m.soundCodec = "pcm_s16le";
    m.sampleRate = kRate;
    m.channels = 1;
    m.samples = std::move(sound);
    std::string error;
    // The folder is created first, and the file goes to root/avi/name; any failure throws with the
    // writer's reason attached.
    if (!QDir().mkpath(QDir(root).filePath(QStringLiteral("avi")))) throw std::runtime_error("cannot create avi/");
    const auto file = std::filesystem::path(root.toStdString()) / "avi" / name;
    if (!avi::write(file, m, &error)) throw std::runtime_error("cannot write " + file.string() + ": " + error);
}

// ---- sound ------------------------------------------------------------------------

// Sea noise: white noise through two one-pole low passes, reproducible from `seed`.
std::vector<double> seaNoise(int count, uint32_t seed) {
    std::vector<double> out(std::size_t(count), 0.0);
    double a = 0, b = 0;
    for (int i = 0; i < count; ++i) {
        // Linear congruential step; the top 24 bits become white noise in [-1, 1) as (seed >> 8) /
        // 2^24 * 2 - 1.
        seed = seed * 1664525u + 1013904223u;
        const double white = (seed >> 8) / double(1u << 24) * 2 - 1;
        // Two one-pole low passes with coefficient 0.08 leave a rumble; the factor 4 on b brings
        // its level back up.
        a += 0.08 * (white - a);
        b += 0.08 * (a - b);
        out[std::size_t(i)] = b * 4;
    }
    return out;
}

std::vector<int16_t> toPcm(const std::vector<double>& x) {
    std::vector<int16_t> out;
    out.reserve(x.size());
    // Clamped to [-1, 1] and scaled to ±30000, which leaves headroom below 32767: 0.5 gives 15000.
    for (double v : x) out.push_back(int16_t(std::clamp(v, -1.0, 1.0) * 30000));
    return out;
}

// Wind over the sea, and the gull's cry each time it is near: a falling "kee-ow".
std::vector<int16_t> gullSound(double seconds) {
    // 3.0 s gives 66150 samples.
    const int count = int(seconds * kRate);
    std::vector<double> x = seaNoise(count, 7);
    for (double& v : x) v *= 0.35;
    // Cries start at 0.5, 1.4 and 2.2 s and last 0.42 s (9261 samples) each, so the last one ends
    // at 2.62 s; the k check keeps every cry inside the buffer.
    for (double at : {0.5, 1.4, 2.2}) {
        const double length = 0.42;
        double phase = 0;
        for (int i = 0; i < int(length * kRate); ++i) {
            const double t = double(i) / kRate;
            // Pitch falls linearly from 2300 Hz to 1200 Hz; the phase is summed sample by sample,
            // so the glide has no jumps.
            const double f = 2300 - 1100 * (t / length);
            phase += 2 * kPi * f / kRate;
            // A half-sine swell over the cry, with a 60 ms linear fade-in on top of it.
            const double env = std::sin(kPi * t / length) * (t < 0.06 ? t / 0.06 : 1.0);
            const double voice = std::sin(phase) + 0.4 * std::sin(2 * phase) + 0.2 * std::sin(3 * phase);
            const std::size_t k = std::size_t((at + t) * kRate);
            if (k < x.size()) x[k] += 0.35 * env * voice;
        }
    }
    return toPcm(x);
}

// Surf that swells as the wash runs up the sand and dies away as it slides back; the
// swell repeats with the picture so the movie loops without a jump.
std::vector<int16_t> surfSound(double seconds) {
    const int count = int(seconds * kRate);
    std::vector<double> x = seaNoise(count, 11);
    for (int i = 0; i < count; ++i) {
        // One raised-cosine swell over the whole sound: the gain is 0.1 at the start and end and
        // 0.9 in the middle, so the last sample leads back into the first.
        const double phase = 2 * kPi * i / count;
        x[std::size_t(i)] *= 0.1 + 0.8 * (0.5 - 0.5 * std::cos(phase));
    }
    return toPcm(x);
}

// ---- the movies -----------------------------------------------------------------

void seaLines(QPainter& p, double horizon, double phase, const QColor& foam) {
    for (int k = 0; k < 5; ++k) {
        // Five lines spread down from just below the horizon. Lower lines get larger waves, longer
        // wavelengths, faster motion and thicker pens. With horizon 160 they sit at y = 168, about
        // 182.5, about 197, and so on.
        const double y = horizon + 8 + k * (kHeight - horizon) / 5.5;
        QPainterPath path;
        path.moveTo(-10, y);
        for (int x = -10; x <= kWidth + 10; x += 4)
            path.lineTo(x, y + (2 + k) * std::sin(x / (24.0 + 8 * k) + phase * (1 + 0.3 * k)));
        p.setPen(QPen(foam, 1.5 + 0.5 * k));
        p.drawPath(path);
    }
    // Restores the no-pen state that the rest of the frame relies on.
    p.setPen(Qt::NoPen);
}

void gullShape(QPainter& p, QPointF c, double span, double flap) {
    // wings as an M whose tips rise and fall with the flap
    QPainterPath wings;
    // flap in [-1, 1] moves the wing tips by up to 35% of the span; y grows downwards, so a
    // positive flap raises them.
    const double lift = span * 0.35 * flap;
    wings.moveTo(c + QPointF(-span, -lift));
    wings.quadTo(c + QPointF(-span * 0.45, -span * 0.35 - lift * 0.3), c);
    wings.quadTo(c + QPointF(span * 0.45, -span * 0.35 - lift * 0.3), c + QPointF(span, -lift));
    p.setPen(QPen(QColor(0x30, 0x30, 0x38), span * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wings);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(c + QPointF(0, span * 0.05), span * 0.16, span * 0.1);
}

// A gull crossing the afternoon sky, a smaller one behind it, clouds drifting.
void gullMovie(const QString& root) {
    const int frames = 45;
    writeMovie(root, "gull.AVI", "cinepak", frames, [&](QPainter& p, int i) {
        // t runs from 0 at frame 0 to 1 at frame 44.
        const double t = static_cast<double>(i) / (frames - 1);
        QLinearGradient sky(0, 0, 0, 160);
        sky.setColorAt(0, QColor(0x5e, 0xb8, 0xf5));
        sky.setColorAt(1, QColor(0xd6, 0xf0, 0xff));
        p.fillRect(QRect(0, 0, kWidth, 160), sky);
        p.setBrush(QColor(0xff, 0xf8, 0xc8));
        p.drawEllipse(QPointF(270, 40), 20, 20);
        p.setBrush(QColor(255, 255, 255, 220));
        for (int c = 0; c < 3; ++c) {
            // Clouds drift 2 px per frame and wrap: x stays in [-40, 360), so a cloud that leaves
            // the right edge comes back from beyond the left.
            const double x = std::fmod(40 + c * 120 + i * 2.0, kWidth + 80) - 40;
            p.drawEllipse(QPointF(x, 40 + c * 25), 30, 11);
            p.drawEllipse(QPointF(x + 18, 34 + c * 25), 20, 10);
        }
        QLinearGradient water(0, 160, 0, kHeight);
        water.setColorAt(0, QColor(0x2c, 0xa8, 0xd0));
        water.setColorAt(1, QColor(0x14, 0x6a, 0x9a));
        p.fillRect(QRect(0, 160, kWidth, kHeight - 160), water);
        seaLines(p, 160, i * 0.5, QColor(255, 255, 255, 120));
        // The main gull crosses from x = -40 to 360, rising from y 110 to 70 at mid-flight and
        // falling back.
        const QPointF main(-40 + t * 400, 110 - 40 * std::sin(t * kPi));
        gullShape(p, main, 44, std::sin(i * 1.3));
        // The small gull flies the other way, from x = 360 to 60.
        gullShape(p, QPointF(360 - t * 300, 70 + 10 * std::sin(t * 6)), 14, std::sin(i * 1.7 + 1));
    }, gullSound(3.0));
}

// Evening waves washing up the beach; the motion repeats exactly every 30 frames so
// the movie loops without a jump.
void waveMovie(const QString& root) {
    const int frames = 45;
    writeMovie(root, "wave.AVI", "msvideo1", frames, [&](QPainter& p, int i) {
        // phase makes one full turn over the 45 frames, as the surf's swell does over the 3 s of
        // sound, so a frame 45 would equal frame 0.
        const double phase = 2 * kPi * i / frames;
        QLinearGradient sky(0, 0, 0, 110);
        sky.setColorAt(0, QColor(0xf7, 0x8a, 0x4c));
        sky.setColorAt(1, QColor(0xff, 0xd8, 0x7a));
        p.fillRect(QRect(0, 0, kWidth, 110), sky);
        QRadialGradient sun(QPointF(160, 105), 60);
        sun.setColorAt(0, QColor(0xff, 0xf4, 0xb0));
        sun.setColorAt(0.4, QColor(0xff, 0xe0, 0x80));
        sun.setColorAt(1, QColor(255, 200, 110, 0));
        p.setBrush(sun);
        p.drawEllipse(QPointF(160, 105), 60, 60);
        QLinearGradient water(0, 110, 0, 190);
        water.setColorAt(0, QColor(0xe0, 0x9c, 0x3c));
        water.setColorAt(1, QColor(0x7a, 0x4a, 0x30));
        p.fillRect(QRect(0, 110, kWidth, 80), water);
        seaLines(p, 110, phase, QColor(255, 240, 190, 170));
        p.fillRect(QRect(0, 190, kWidth, 50), QColor(0xe8, 0xc4, 0x8a));
        // the wash: a foam edge that runs up the sand and slides back
        const double reach = 190 + 28 * (0.5 - 0.5 * std::cos(phase));
        QPainterPath wash;
        // The wash is filled from y 185 down to the wavy front and closed back along y 185, which
        // darkens the wet sand.
        wash.moveTo(0, 185);
        for (int x = 0; x <= kWidth; x += 4) wash.lineTo(x, reach + 5 * std::sin(x / 20.0 + phase));
        wash.lineTo(kWidth, 185);
        wash.closeSubpath();
        p.setBrush(QColor(0x9a, 0x6a, 0x44, 200));
        p.drawPath(wash);
        QPainterPath edge;
        // This is the same point as the loop's first point below (x = 0).
        edge.moveTo(0, reach + 5 * std::sin(phase));
        for (int x = 0; x <= kWidth; x += 4) edge.lineTo(x, reach + 5 * std::sin(x / 20.0 + phase));
        p.setPen(QPen(QColor(255, 250, 235), 4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(edge);
        p.setPen(Qt::NoPen);
    }, surfSound(3.0));
}

}  // namespace

// The titles are the file names without their extension.
QStringList writeMovies(const QString& root) {
    gullMovie(root);
    waveMovie(root);
    return {QStringLiteral("gull"), QStringLiteral("wave")};
}

}  // namespace demo

#include "demo_game/movies.h"

#include "demo_game/common.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

namespace demo {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFps = 10;
constexpr double kPi = 3.14159265358979323846;

// ---- AVI writer -----------------------------------------------------------------

// Starts a chunk (or a LIST with its type) and returns where its size goes.
qsizetype openChunk(QByteArray& out, const char* id, const char* listType = nullptr) {
    putFourCC(out, id);
    const qsizetype sizeAt = out.size();
    putU32(out, 0);
    if (listType) putFourCC(out, listType);
    return sizeAt;
}

void closeChunk(QByteArray& out, qsizetype sizeAt) {
    patchU32(out, sizeAt, static_cast<uint32_t>(out.size() - sizeAt - 4));
    if (out.size() % 2) out.append('\0');  // chunks are word-aligned; the pad is not counted
}

// A RIFF 'AVI ' file with one Motion-JPEG video stream, every frame a key frame, and
// the old-style idx1 index that every AVI reader understands.
QByteArray aviFile(const std::vector<QByteArray>& frames) {
    uint32_t largest = 0;
    for (const QByteArray& f : frames) largest = std::max(largest, static_cast<uint32_t>(f.size()));
    const uint32_t count = static_cast<uint32_t>(frames.size());

    QByteArray out;
    const qsizetype riff = openChunk(out, "RIFF", "AVI ");
    const qsizetype hdrl = openChunk(out, "LIST", "hdrl");

    const qsizetype avih = openChunk(out, "avih");
    putU32(out, 1000000 / kFps);     // microseconds per frame
    putU32(out, largest * kFps);     // max bytes per second
    putU32(out, 0);                  // padding granularity
    putU32(out, 0x10);               // AVIF_HASINDEX
    putU32(out, count);              // total frames
    putU32(out, 0);                  // initial frames
    putU32(out, 1);                  // streams
    putU32(out, largest + 8);        // suggested buffer size
    putU32(out, kWidth);
    putU32(out, kHeight);
    for (int i = 0; i < 4; ++i) putU32(out, 0);
    closeChunk(out, avih);

    const qsizetype strl = openChunk(out, "LIST", "strl");
    const qsizetype strh = openChunk(out, "strh");
    putFourCC(out, "vids");
    putFourCC(out, "MJPG");
    putU32(out, 0);                  // flags
    putU16(out, 0);                  // priority
    putU16(out, 0);                  // language
    putU32(out, 0);                  // initial frames
    putU32(out, 1);                  // scale
    putU32(out, kFps);               // rate: rate / scale = frames per second
    putU32(out, 0);                  // start
    putU32(out, count);              // length in frames
    putU32(out, largest + 8);        // suggested buffer size
    putU32(out, 0xFFFFFFFF);         // quality: default
    putU32(out, 0);                  // sample size: varies
    putU16(out, 0);                  // frame rectangle
    putU16(out, 0);
    putU16(out, kWidth);
    putU16(out, kHeight);
    closeChunk(out, strh);

    const qsizetype strf = openChunk(out, "strf");  // BITMAPINFOHEADER
    putU32(out, 40);
    putU32(out, kWidth);
    putU32(out, kHeight);
    putU16(out, 1);                  // planes
    putU16(out, 24);                 // bits per pixel
    putFourCC(out, "MJPG");
    putU32(out, kWidth * kHeight * 3);
    for (int i = 0; i < 4; ++i) putU32(out, 0);
    closeChunk(out, strf);
    closeChunk(out, strl);
    closeChunk(out, hdrl);

    const qsizetype movi = openChunk(out, "LIST", "movi");
    const qsizetype moviType = movi + 4;  // index offsets count from the 'movi' type
    QByteArray index;
    for (const QByteArray& f : frames) {
        putFourCC(index, "00dc");
        putU32(index, 0x10);  // AVIIF_KEYFRAME
        putU32(index, static_cast<uint32_t>(out.size() - moviType));
        putU32(index, static_cast<uint32_t>(f.size()));
        const qsizetype chunk = openChunk(out, "00dc");
        out.append(f);
        closeChunk(out, chunk);
    }
    closeChunk(out, movi);

    const qsizetype idx1 = openChunk(out, "idx1");
    out.append(index);
    closeChunk(out, idx1);
    closeChunk(out, riff);
    return out;
}

QByteArray jpegFrame(const QImage& img) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!img.save(&buffer, "JPG", 85)) throw std::runtime_error("cannot encode a movie frame");
    return bytes;
}

QByteArray movie(int frameCount, const std::function<void(QPainter&, int)>& drawFrame) {
    std::vector<QByteArray> frames;
    for (int i = 0; i < frameCount; ++i) {
        QImage img(kWidth, kHeight, QImage::Format_RGB32);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        drawFrame(p, i);
        p.end();
        frames.push_back(jpegFrame(img));
    }
    return aviFile(frames);
}

// ---- the movies -----------------------------------------------------------------

void seaLines(QPainter& p, double horizon, double phase, const QColor& foam) {
    for (int k = 0; k < 5; ++k) {
        const double y = horizon + 8 + k * (kHeight - horizon) / 5.5;
        QPainterPath path;
        path.moveTo(-10, y);
        for (int x = -10; x <= kWidth + 10; x += 4)
            path.lineTo(x, y + (2 + k) * std::sin(x / (24.0 + 8 * k) + phase * (1 + 0.3 * k)));
        p.setPen(QPen(foam, 1.5 + 0.5 * k));
        p.drawPath(path);
    }
    p.setPen(Qt::NoPen);
}

void gullShape(QPainter& p, QPointF c, double span, double flap) {
    // wings as an M whose tips rise and fall with the flap
    QPainterPath wings;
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
QByteArray gullMovie() {
    const int frames = 25;
    return movie(frames, [&](QPainter& p, int i) {
        const double t = static_cast<double>(i) / (frames - 1);
        QLinearGradient sky(0, 0, 0, 160);
        sky.setColorAt(0, QColor(0x5e, 0xb8, 0xf5));
        sky.setColorAt(1, QColor(0xd6, 0xf0, 0xff));
        p.fillRect(QRect(0, 0, kWidth, 160), sky);
        p.setBrush(QColor(0xff, 0xf8, 0xc8));
        p.drawEllipse(QPointF(270, 40), 20, 20);
        p.setBrush(QColor(255, 255, 255, 220));
        for (int c = 0; c < 3; ++c) {
            const double x = std::fmod(40 + c * 120 + i * 2.0, kWidth + 80) - 40;
            p.drawEllipse(QPointF(x, 40 + c * 25), 30, 11);
            p.drawEllipse(QPointF(x + 18, 34 + c * 25), 20, 10);
        }
        QLinearGradient water(0, 160, 0, kHeight);
        water.setColorAt(0, QColor(0x2c, 0xa8, 0xd0));
        water.setColorAt(1, QColor(0x14, 0x6a, 0x9a));
        p.fillRect(QRect(0, 160, kWidth, kHeight - 160), water);
        seaLines(p, 160, i * 0.5, QColor(255, 255, 255, 120));
        const QPointF main(-40 + t * 400, 110 - 40 * std::sin(t * kPi));
        gullShape(p, main, 44, std::sin(i * 1.3));
        gullShape(p, QPointF(360 - t * 300, 70 + 10 * std::sin(t * 6)), 14, std::sin(i * 1.7 + 1));
    });
}

// Evening waves washing up the beach; the motion repeats exactly every 30 frames so
// the movie loops without a jump.
QByteArray waveMovie() {
    const int frames = 30;
    return movie(frames, [&](QPainter& p, int i) {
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
        wash.moveTo(0, 185);
        for (int x = 0; x <= kWidth; x += 4) wash.lineTo(x, reach + 5 * std::sin(x / 20.0 + phase));
        wash.lineTo(kWidth, 185);
        wash.closeSubpath();
        p.setBrush(QColor(0x9a, 0x6a, 0x44, 200));
        p.drawPath(wash);
        QPainterPath edge;
        edge.moveTo(0, reach + 5 * std::sin(phase));
        for (int x = 0; x <= kWidth; x += 4) edge.lineTo(x, reach + 5 * std::sin(x / 20.0 + phase));
        p.setPen(QPen(QColor(255, 250, 235), 4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(edge);
        p.setPen(Qt::NoPen);
    });
}

}  // namespace

QStringList writeMovies(const QString& root) {
    writeFile(root, "avi/gull.AVI", gullMovie());
    writeFile(root, "avi/wave.AVI", waveMovie());
    return {QStringLiteral("gull"), QStringLiteral("wave")};
}

}  // namespace demo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/video/movie_decoder.h"

#include "platform/audio/audio_format.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

namespace tess::video {

namespace {

// The decoder keeps this much ready ahead of playback, then sleeps.
constexpr std::size_t kFramesAhead = 4;
constexpr std::size_t kSoundAhead = audio::kSampleRate / 2;
// Limits for files whose streams are badly interleaved: past them the oldest pictures
// are dropped, and the decoder waits for the sound to be played.
constexpr std::size_t kFramesMax = 48;
constexpr std::size_t kFrameBytesMax = 96u << 20;
constexpr std::size_t kSoundMax = std::size_t(audio::kSampleRate) * 10;
// Sound is converted and queued at most this much at a time.
constexpr int kSoundPieceFrames = 8192;
// A picture larger than this is not a movie for a 640 x 480 area but a broken header.
constexpr int kMaxSide = 4096;
constexpr int64_t kMaxPixels = 2048 * 2048;
// Timing for frames that carry none.
constexpr double kDefaultFrameSeconds = 1.0 / 15;

int interrupted(void* opaque) { return static_cast<std::atomic<bool>*>(opaque)->load() ? 1 : 0; }

bool sensibleFrameSeconds(double s) { return std::isfinite(s) && s >= 1.0 / 240 && s <= 10; }

// Rates and channel counts of sound that real files have; anything else is a broken
// header, and believing it would stretch a few seconds of sound into hours.
bool plausibleSound(int rate, int channels) { return rate >= 1000 && rate <= 384000 && channels >= 1 && channels <= 8; }

}  // namespace

// One open movie file: the demuxer and the decoders of the streams played. It is built
// whole or not at all (openMovieFile) and replaced whole, so no step ever sees a file
// without its codecs or codecs without their file.
struct OpenFile {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    int videoIndex = -1;
    int soundIndex = -1;
    AVRational videoBase{1, 15};
    AVRational soundBase{1, audio::kSampleRate};
    double frameSeconds = kDefaultFrameSeconds;

    OpenFile() = default;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        avcodec_free_context(&video);
        avcodec_free_context(&sound);
        avformat_close_input(&format);
    }

    static AVCodecContext* openCodec(const AVStream* stream, const AVCodec* codec) {
        AVCodecContext* ctx = avcodec_alloc_context3(codec);
        if (!ctx) return nullptr;
        if (avcodec_parameters_to_context(ctx, stream->codecpar) < 0) {
            avcodec_free_context(&ctx);
            return nullptr;
        }
        ctx->thread_count = 1;  // old codecs at this size need far less than a core
        ctx->max_pixels = kMaxPixels;
        ctx->pkt_timebase = stream->time_base;
        if (avcodec_open2(ctx, codec, nullptr) < 0) avcodec_free_context(&ctx);
        return ctx;
    }

    // The picture decoder made anew: a rewound movie must not start with a palette
    // changed later in the file (the file gives its first palette only at the start).
    void renewVideoCodec() {
        if (AVCodecContext* fresh = openCodec(format->streams[videoIndex], video->codec)) {
            avcodec_free_context(&video);
            video = fresh;
        } else {
            avcodec_flush_buffers(video);
        }
        if (sound) avcodec_flush_buffers(sound);
    }

    bool openStreams() {
        const AVCodec* videoCodec = nullptr;
        videoIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &videoCodec, 0);
        if (videoIndex < 0 || !videoCodec) return false;
        const AVStream* vs = format->streams[videoIndex];
        const AVCodecParameters* vp = vs->codecpar;
        if (vp->width < 0 || vp->height < 0 || vp->width > kMaxSide || vp->height > kMaxSide) return false;
        video = openCodec(vs, videoCodec);
        if (!video) return false;
        videoBase = vs->time_base;
        if (const double s = av_q2d(vs->time_base); sensibleFrameSeconds(s)) frameSeconds = s;

        // Sound is optional: a movie whose sound cannot be decoded, or whose header
        // claims a rate or channel count no real file has, plays silent.
        const AVCodec* soundCodec = nullptr;
        soundIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, videoIndex, &soundCodec, 0);
        if (soundIndex >= 0 && soundCodec) {
            const AVCodecParameters* sp = format->streams[soundIndex]->codecpar;
            if (plausibleSound(sp->sample_rate, sp->ch_layout.nb_channels)) {
                sound = openCodec(format->streams[soundIndex], soundCodec);
                soundBase = format->streams[soundIndex]->time_base;
            }
        }
        if (!sound) soundIndex = -1;
        for (unsigned i = 0; i < format->nb_streams; ++i)
            if (int(i) != videoIndex && int(i) != soundIndex) format->streams[i]->discard = AVDISCARD_ALL;
        return true;
    }
};

// Opens `file` with the AVI reader and nothing else: no other container format, no
// protocol but plain files, so a movie can never make the reader open anything but
// itself. `abort` interrupts a read when the movie is closed.
std::unique_ptr<OpenFile> openMovieFile(const std::filesystem::path& file, std::atomic<bool>* abort) {
    auto open = std::make_unique<OpenFile>();
    AVFormatContext* ctx = avformat_alloc_context();
    if (!ctx) return nullptr;
    ctx->interrupt_callback.callback = interrupted;
    ctx->interrupt_callback.opaque = abort;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const std::string url = "file:" + file.string();
    const int result = avformat_open_input(&ctx, url.c_str(), av_find_input_format("avi"), &options);
    av_dict_free(&options);
    if (result < 0) return nullptr;  // the context is freed on failure
    open->format = ctx;
    if (!open->openStreams()) return nullptr;
    return open;
}

// Which thread owns what:
// - MovieDecoder::open() (the UI thread) builds the OpenFile and the Av, then starts the
//   decoding thread; from then on only that thread touches them, until the destructor
//   (the UI thread again) has joined it and frees them.
// - The decoding thread replaces the OpenFile whole when a rewind needs the file read
//   anew, and makes and frees the converters, the pictures it decodes into and the
//   sound ring's contents.
// - The UI thread takes pictures; the device thread copies sound out of the ring. The
//   ring is allocated once at open and neither of them allocates or frees anything
//   there. Pictures handed to the UI are freed wherever their last reference goes.
struct MovieDecoder::Av {
    std::filesystem::path path;
    std::atomic<bool>* abort = nullptr;
    std::unique_ptr<OpenFile> file;

    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVChannelLayout resamplerLayout{};
    int resamplerFormat = -1;
    int resamplerRate = 0;

    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    double nextVideoTime = 0;
    double nextSoundTime = 0;
    // A palette file gives its first palette with its first picture only; a rewound
    // movie gets it again, or it would keep the last palette it met.
    std::vector<uint8_t> firstPalette;
    bool firstVideoPacket = true;
    int retries = 0;

    ~Av() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        dropResampler();
        sws_freeContext(scaler);
    }

    void dropResampler() {
        swr_free(&resampler);
        av_channel_layout_uninit(&resamplerLayout);
        resamplerFormat = -1;
        resamplerRate = 0;
    }

    bool seekToStart() {
        bool ok = av_seek_frame(file->format, file->videoIndex, 0, AVSEEK_FLAG_BACKWARD) >= 0;
        if (!ok) {
            // A file without a usable index (one cut short, say) may refuse to seek;
            // reading it again from the top works. When that fails too (the movie is
            // being closed), the file open so far stays, whole.
            auto fresh = openMovieFile(path, abort);
            if (fresh && fresh->videoIndex == file->videoIndex && fresh->soundIndex == file->soundIndex) {
                file = std::move(fresh);
                ok = true;
            }
        }
        file->renewVideoCodec();
        dropResampler();
        firstVideoPacket = true;
        nextVideoTime = nextSoundTime = 0;
        retries = 0;
        return ok;
    }

    // Converted pictures are drawn into images of this pool once the screen has let go
    // of them, so playing a movie does not allocate (and fault in) a picture per frame.
    std::vector<QImage> pool;

    QImage pooledImage(int w, int h) {
        for (QImage& image : pool)
            if (image.isDetached() && image.width() == w && image.height() == h) return image;
        QImage image(w, h, QImage::Format_RGB32);
        if (image.isNull()) return image;
        if (pool.size() >= kFramesMax) pool.erase(pool.begin());
        pool.push_back(image);
        return image;
    }

    // The pixel formats Qt draws as they are: the decoder's own buffer becomes the picture.
    static QImage::Format directFormat(int format) {
        switch (format) {
        case AV_PIX_FMT_RGB24: return QImage::Format_RGB888;
        case AV_PIX_FMT_BGR24: return QImage::Format_BGR888;
        case AV_PIX_FMT_PAL8: return QImage::Format_Indexed8;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        case AV_PIX_FMT_RGB555LE: return QImage::Format_RGB555;
        case AV_PIX_FMT_RGB565LE: return QImage::Format_RGB16;
        case AV_PIX_FMT_BGR0:
        case AV_PIX_FMT_BGRA: return QImage::Format_RGB32;
#endif
        default: return QImage::Format_Invalid;
        }
    }

    QImage shareFrame(QImage::Format format) {
        AVFrame* ref = av_frame_clone(frame);
        if (!ref) return {};
        QImage image(
            ref->data[0], ref->width, ref->height, ref->linesize[0], format,
            [](void* f) {
                auto* held = static_cast<AVFrame*>(f);
                av_frame_free(&held);
            },
            ref);
        if (format == QImage::Format_Indexed8 && ref->data[1]) {
            QList<QRgb> colors(256);
            const auto* palette = reinterpret_cast<const uint32_t*>(ref->data[1]);
            for (int i = 0; i < 256; ++i) colors[i] = 0xFF000000u | palette[i];
            image.setColorTable(colors);
        }
        return image;
    }

    // The frame just received from the video decoder as a picture Qt can draw.
    std::optional<VideoFrame> takeVideoFrame() {
        const int w = frame->width, h = frame->height;
        if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || frame->format < 0) return std::nullopt;
        QImage image;
        const QImage::Format direct = directFormat(frame->format);
        if (direct != QImage::Format_Invalid && frame->linesize[0] > 0 && frame->linesize[0] % 4 == 0) {
            image = shareFrame(direct);
        } else {
            image = pooledImage(w, h);
            if (image.isNull()) return std::nullopt;
            scaler = sws_getCachedContext(scaler, w, h, AVPixelFormat(frame->format), w, h, AV_PIX_FMT_RGB32,
                                          SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (!scaler) return std::nullopt;
            // Written through the shared data on purpose: only the pool holds it besides.
            uint8_t* dst[4] = {const_cast<uchar*>(image.constBits()), nullptr, nullptr, nullptr};
            int dstStride[4] = {int(image.bytesPerLine()), 0, 0, 0};
            if (sws_scale(scaler, frame->data, frame->linesize, 0, h, dst, dstStride) <= 0) return std::nullopt;
        }
        if (image.isNull()) return std::nullopt;

        VideoFrame out;
        out.image = std::move(image);
        const int64_t ts = frame->best_effort_timestamp;
        out.time = ts != AV_NOPTS_VALUE ? double(ts) * av_q2d(file->videoBase) : nextVideoTime;
        if (!std::isfinite(out.time)) out.time = nextVideoTime;
        double duration = frame->pkt_duration > 0 ? double(frame->pkt_duration) * av_q2d(file->videoBase) : file->frameSeconds;
        if (!sensibleFrameSeconds(duration)) duration = file->frameSeconds;
        out.endTime = out.time + duration;
        nextVideoTime = out.endTime;
        return out;
    }

    // Converted sound waits here for the ring, a piece at a time.
    std::vector<float> soundPiece;

    // The frame just received from the sound decoder in the mixer's format, handed to
    // `push` in pieces of at most kSoundPieceFrames, whatever the frame's size and rate.
    // `push` answers false when the movie has moved on (rewound, closed).
    template <typename Push>
    void convertSound(Push&& push) {
        AVChannelLayout layout{};
        if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels <= 0) {
            if (frame->ch_layout.nb_channels <= 0) return;
            av_channel_layout_default(&layout, frame->ch_layout.nb_channels);
        } else if (av_channel_layout_copy(&layout, &frame->ch_layout) < 0) {
            return;
        }
        if (!plausibleSound(frame->sample_rate, layout.nb_channels) || frame->nb_samples <= 0) {
            av_channel_layout_uninit(&layout);
            return;
        }
        if (!resampler || resamplerFormat != frame->format || resamplerRate != frame->sample_rate ||
            av_channel_layout_compare(&resamplerLayout, &layout) != 0) {
            dropResampler();
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            bool ok = swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLT, audio::kSampleRate, &layout,
                                          AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr) >= 0;
            // Mono sound plays at its full level on both sides, as the wave channel (and
            // Windows) plays it; the converter's default would lower it by 3 dB.
            if (ok && layout.nb_channels == 1) {
                const double both[2] = {1.0, 1.0};
                ok = swr_set_matrix(resampler, both, 1) >= 0;
            }
            if (!ok || swr_init(resampler) < 0) {
                dropResampler();
                av_channel_layout_uninit(&layout);
                return;
            }
            av_channel_layout_copy(&resamplerLayout, &layout);
            resamplerFormat = frame->format;
            resamplerRate = frame->sample_rate;
        }
        av_channel_layout_uninit(&layout);

        const int64_t ts = frame->best_effort_timestamp;
        double time = ts != AV_NOPTS_VALUE ? double(ts) * av_q2d(file->soundBase) : nextSoundTime;
        if (!std::isfinite(time)) time = nextSoundTime;
        nextSoundTime = time + double(frame->nb_samples) / frame->sample_rate;

        // The input in slices whose output fits one piece.
        const auto format = AVSampleFormat(frame->format);
        const int channels = frame->ch_layout.nb_channels;
        const bool planar = av_sample_fmt_is_planar(format) != 0;
        const int bytesPerSample = av_get_bytes_per_sample(format);
        if (bytesPerSample <= 0 || (planar && channels > AV_NUM_DATA_POINTERS && !frame->extended_data)) return;
        const int slice = std::max(1, int(std::int64_t(kSoundPieceFrames / 2) * frame->sample_rate / audio::kSampleRate));
        std::vector<const uint8_t*> planes(std::size_t(planar ? channels : 1));
        for (int at = 0; at < frame->nb_samples; at += slice) {
            const int count = std::min(slice, frame->nb_samples - at);
            for (std::size_t p = 0; p < planes.size(); ++p)
                planes[p] = frame->extended_data[p] + std::size_t(at) * bytesPerSample * (planar ? 1 : channels);
            const int capacity = swr_get_out_samples(resampler, count);
            if (capacity <= 0) return;
            soundPiece.resize(std::size_t(capacity) * audio::kChannels);
            uint8_t* out = reinterpret_cast<uint8_t*>(soundPiece.data());
            const int got = swr_convert(resampler, &out, capacity, planes.data(), count);
            if (got < 0) return;
            if (got > 0 && !push(soundPiece.data(), got, time)) return;
        }
    }
};

MovieDecoder::MovieDecoder() = default;

std::unique_ptr<MovieDecoder> MovieDecoder::open(const std::filesystem::path& file) {
    // The player prints nothing while it plays: a damaged movie's complaints are dropped.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    // Opening a FIFO or a device would block the window; only plain files are movies.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    std::unique_ptr<MovieDecoder> decoder(new MovieDecoder);
    decoder->av_ = std::make_unique<Av>();
    Av& av = *decoder->av_;
    av.path = file;
    av.abort = &decoder->abort_;
    if (!av.packet || !av.frame) return nullptr;
    av.file = openMovieFile(file, av.abort);
    if (!av.file) return nullptr;
    decoder->hasSound_ = av.file->sound != nullptr;
    if (decoder->hasSound_) decoder->soundRing_.assign(std::size_t(kSoundMax) * audio::kChannels, 0.0f);
    decoder->soundEof_ = !decoder->hasSound_;
    decoder->thread_ = std::thread([d = decoder.get()] { d->run(); });
    return decoder;
}

MovieDecoder::~MovieDecoder() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        abort_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void MovieDecoder::setFrameReadyHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    frameReady_ = std::move(handler);
}

void MovieDecoder::rewind() {
    {
        std::lock_guard lock(mutex_);
        ++generation_;
        seekRequested_ = true;
        frames_.clear();
        frameBytes_ = 0;
        videoEof_ = false;
        videoEnd_ = 0;
        soundRead_ = soundFrames_ = 0;
        soundTime_ = 0;
        soundTimeKnown_ = false;
        soundEof_ = !hasSound_;
    }
    cv_.notify_all();
}

// ---- the decoding thread ----

bool MovieDecoder::wantsMore() const {
    const bool video = !videoEof_ && frames_.size() < kFramesAhead;
    const bool sound = !soundEof_ && soundFrames_ < kSoundAhead;
    return (video || sound) && soundFrames_ < kSoundMax;
}

void MovieDecoder::run() {
    std::unique_lock lock(mutex_);
    while (!quit_) {
        if (seekRequested_) {
            seekRequested_ = false;
            const auto generation = generation_;
            lock.unlock();
            const bool ok = av_->seekToStart();
            lock.lock();
            if (!ok && generation == generation_) videoEof_ = soundEof_ = true;
            continue;
        }
        if (!wantsMore()) {
            idle_ = true;
            idleCv_.notify_all();
            cv_.wait(lock);
            idle_ = false;
            continue;
        }
        const auto generation = generation_;
        lock.unlock();
        decodeStep(generation);
        lock.lock();
    }
    idle_ = true;
    idleCv_.notify_all();
}

void MovieDecoder::decodeStep(std::uint64_t generation) {
    Av& av = *av_;
    OpenFile& f = *av.file;
    const int result = av_read_frame(f.format, av.packet);
    if (result == AVERROR(EAGAIN) && ++av.retries < 100) return;
    if (result < 0) {
        // The end of the file, or the point where a damaged one breaks off: what the
        // decoders still hold comes out, and the movie ends there.
        avcodec_send_packet(f.video, nullptr);
        receiveVideo(generation);
        if (f.sound) {
            avcodec_send_packet(f.sound, nullptr);
            receiveSound(generation);
        }
        markEnd(generation);
        return;
    }
    av.retries = 0;
    // A damaged packet is skipped; the decoder carries on with the next one.
    if (av.packet->stream_index == f.videoIndex) {
        if (av.firstVideoPacket) {
            av.firstVideoPacket = false;
            size_t size = 0;
            if (const uint8_t* palette = av_packet_get_side_data(av.packet, AV_PKT_DATA_PALETTE, &size)) {
                if (av.firstPalette.empty()) av.firstPalette.assign(palette, palette + size);
            } else if (!av.firstPalette.empty()) {
                if (uint8_t* again = av_packet_new_side_data(av.packet, AV_PKT_DATA_PALETTE, av.firstPalette.size()))
                    std::copy(av.firstPalette.begin(), av.firstPalette.end(), again);
            }
        }
        avcodec_send_packet(f.video, av.packet);
        receiveVideo(generation);
    } else if (av.packet->stream_index == f.soundIndex) {
        avcodec_send_packet(f.sound, av.packet);
        receiveSound(generation);
    }
    av_packet_unref(av.packet);
}

void MovieDecoder::receiveVideo(std::uint64_t generation) {
    Av& av = *av_;
    while (avcodec_receive_frame(av.file->video, av.frame) == 0) {
        auto frame = av.takeVideoFrame();
        av_frame_unref(av.frame);
        if (frame) pushFrame(std::move(*frame), generation);
    }
}

void MovieDecoder::receiveSound(std::uint64_t generation) {
    Av& av = *av_;
    while (avcodec_receive_frame(av.file->sound, av.frame) == 0) {
        av.convertSound([&](const float* samples, int frames, double time) {
            return pushSound(samples, frames, time, generation);
        });
        av_frame_unref(av.frame);
    }
}

void MovieDecoder::pushFrame(VideoFrame frame, std::uint64_t generation) {
    framesDecoded_.fetch_add(1);
    std::function<void()> notify;
    {
        std::lock_guard lock(mutex_);
        if (generation != generation_) return;
        everDecoded_ = true;
        videoEnd_ = std::max(videoEnd_, frame.endTime);
        const std::size_t bytes = std::size_t(frame.image.sizeInBytes());
        while (!frames_.empty() && (frames_.size() >= kFramesMax || frameBytes_ + bytes > kFrameBytesMax)) {
            frameBytes_ -= std::size_t(frames_.front().image.sizeInBytes());
            frames_.pop_front();
        }
        if (frames_.empty()) notify = frameReady_;
        frameBytes_ += bytes;
        frames_.push_back(std::move(frame));
    }
    if (notify) notify();
}

bool MovieDecoder::pushSound(const float* samples, int frames, double time, std::uint64_t generation) {
    std::unique_lock lock(mutex_);
    if (generation != generation_ || quit_) return false;
    if (!soundTimeKnown_) {
        soundTime_ = time;
        soundTimeKnown_ = true;
    }
    const std::size_t capacity = soundRing_.size() / audio::kChannels;
    while (frames > 0) {
        if (soundFrames_ >= capacity) {
            // A full ring: wait for the device to play some of it (or for a rewind or
            // the end), telling waitUntilIdle() that nothing more happens till then.
            idle_ = true;
            pushWaiting_ = true;
            idleCv_.notify_all();
            cv_.wait(lock, [&] { return quit_ || generation != generation_ || soundFrames_ < capacity; });
            idle_ = false;
            pushWaiting_ = false;
            if (quit_ || generation != generation_) return false;
        }
        const std::size_t write = (soundRead_ + soundFrames_) % capacity;
        const std::size_t n = std::min({std::size_t(frames), capacity - soundFrames_, capacity - write});
        std::copy(samples, samples + n * audio::kChannels, soundRing_.begin() + std::ptrdiff_t(write * audio::kChannels));
        samples += n * audio::kChannels;
        frames -= int(n);
        soundFrames_ += n;
    }
    return true;
}

void MovieDecoder::markEnd(std::uint64_t generation) {
    std::function<void()> notify;
    {
        std::lock_guard lock(mutex_);
        if (generation != generation_) return;
        videoEof_ = true;
        soundEof_ = true;
        notify = frameReady_;  // the UI may be waiting for the end rather than a frame
    }
    if (notify) notify();
}

// ---- the UI thread ----

std::optional<VideoFrame> MovieDecoder::takeDue(double time) {
    std::optional<VideoFrame> due;
    {
        std::lock_guard lock(mutex_);
        while (!frames_.empty() && frames_.front().time <= time) {
            frameBytes_ -= std::size_t(frames_.front().image.sizeInBytes());
            due = std::move(frames_.front());
            frames_.pop_front();
        }
    }
    if (due) cv_.notify_all();
    return due;
}

std::optional<double> MovieDecoder::nextFrameTime() {
    std::lock_guard lock(mutex_);
    if (frames_.empty()) return std::nullopt;
    return frames_.front().time;
}

bool MovieDecoder::videoDone() {
    std::lock_guard lock(mutex_);
    return videoEof_ && frames_.empty();
}

double MovieDecoder::videoEnd() {
    std::lock_guard lock(mutex_);
    return videoEnd_;
}

bool MovieDecoder::nothingDecodable() {
    std::lock_guard lock(mutex_);
    return videoEof_ && !everDecoded_;
}

// ---- the device callback ----

int MovieDecoder::readSound(float* out, int frames) {
    int copied = 0;
    bool low = false;
    {
        std::lock_guard lock(mutex_);
        const std::size_t capacity = soundRing_.size() / audio::kChannels;
        while (copied < frames && soundFrames_ > 0) {
            const std::size_t take = std::min({soundFrames_, std::size_t(frames - copied), capacity - soundRead_});
            const float* from = soundRing_.data() + soundRead_ * audio::kChannels;
            float* to = out + std::size_t(copied) * audio::kChannels;
            for (std::size_t i = 0; i < take * audio::kChannels; ++i) to[i] += from[i];
            copied += int(take);
            soundRead_ = (soundRead_ + take) % capacity;
            soundFrames_ -= take;
        }
        soundTime_ += double(copied) / audio::kSampleRate;
        // Wake the decoder as soon as it has work again: with sound far ahead of the
        // pictures it may be sleeping on a full sound queue while pictures are wanted.
        low = copied > 0 && (wantsMore() || (pushWaiting_ && soundFrames_ + std::size_t(kSoundPieceFrames) <= capacity));
    }
    if (low) cv_.notify_all();
    return copied;
}

bool MovieDecoder::soundDone() {
    std::lock_guard lock(mutex_);
    return soundEof_ && soundFrames_ == 0;
}

double MovieDecoder::soundTime() {
    std::lock_guard lock(mutex_);
    return soundTime_;
}

void MovieDecoder::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    idleCv_.wait(lock, [this] { return quit_ || (idle_ && !seekRequested_ && !wantsMore()); });
}

}  // namespace tess::video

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
// A picture larger than this is not a movie for a 640 x 480 area but a broken header.
constexpr int kMaxSide = 4096;
constexpr int64_t kMaxPixels = 2048 * 2048;
// Timing for frames that carry none.
constexpr double kDefaultFrameSeconds = 1.0 / 15;

int interrupted(void* opaque) { return static_cast<std::atomic<bool>*>(opaque)->load() ? 1 : 0; }

bool sensibleFrameSeconds(double s) { return std::isfinite(s) && s >= 1.0 / 240 && s <= 10; }

}  // namespace

struct MovieDecoder::Av {
    std::filesystem::path file;
    std::atomic<bool>* abort = nullptr;

    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    int videoIndex = -1;
    int soundIndex = -1;
    AVRational videoBase{1, 15};
    AVRational soundBase{1, audio::kSampleRate};
    double frameSeconds = kDefaultFrameSeconds;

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
        avcodec_free_context(&video);
        avcodec_free_context(&sound);
        avformat_close_input(&format);
    }

    void dropResampler() {
        swr_free(&resampler);
        av_channel_layout_uninit(&resamplerLayout);
        resamplerFormat = -1;
        resamplerRate = 0;
    }

    // Opens the file with the AVI reader and nothing else: no other container format,
    // no protocol but plain files, so a movie can never make the reader open anything
    // but itself.
    bool openFormat() {
        avformat_close_input(&format);
        AVFormatContext* ctx = avformat_alloc_context();
        if (!ctx) return false;
        ctx->interrupt_callback.callback = interrupted;
        ctx->interrupt_callback.opaque = abort;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        const std::string url = "file:" + file.string();
        const int result = avformat_open_input(&ctx, url.c_str(), av_find_input_format("avi"), &options);
        av_dict_free(&options);
        if (result < 0) return false;  // the context is freed on failure
        format = ctx;
        return true;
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

        // Sound is optional: a movie whose sound cannot be decoded plays silent.
        const AVCodec* soundCodec = nullptr;
        soundIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, videoIndex, &soundCodec, 0);
        if (soundIndex >= 0 && soundCodec) {
            sound = openCodec(format->streams[soundIndex], soundCodec);
            soundBase = format->streams[soundIndex]->time_base;
        }
        if (!sound) soundIndex = -1;
        for (unsigned i = 0; i < format->nb_streams; ++i)
            if (int(i) != videoIndex && int(i) != soundIndex) format->streams[i]->discard = AVDISCARD_ALL;
        return true;
    }

    bool seekToStart() {
        bool ok = av_seek_frame(format, videoIndex, 0, AVSEEK_FLAG_BACKWARD) >= 0;
        // A file without a usable index (one cut short, say) may refuse to seek; reading
        // it again from the top always works.
        if (!ok) ok = openFormat() && int(format->nb_streams) > std::max(videoIndex, soundIndex);
        if (ok) {
            for (unsigned i = 0; i < format->nb_streams; ++i)
                if (int(i) != videoIndex && int(i) != soundIndex) format->streams[i]->discard = AVDISCARD_ALL;
        }
        // The picture decoder starts over as new: a palette changed later in the movie
        // would otherwise colour its first frames, since the file's first palette is
        // given only at the start.
        if (AVCodecContext* fresh = openCodec(format->streams[videoIndex], video->codec)) {
            avcodec_free_context(&video);
            video = fresh;
        } else {
            avcodec_flush_buffers(video);
        }
        if (sound) avcodec_flush_buffers(sound);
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
        out.time = ts != AV_NOPTS_VALUE ? double(ts) * av_q2d(videoBase) : nextVideoTime;
        if (!std::isfinite(out.time)) out.time = nextVideoTime;
        double duration = frame->pkt_duration > 0 ? double(frame->pkt_duration) * av_q2d(videoBase) : frameSeconds;
        if (!sensibleFrameSeconds(duration)) duration = frameSeconds;
        out.endTime = out.time + duration;
        nextVideoTime = out.endTime;
        return out;
    }

    // The frame just received from the sound decoder in the mixer's format.
    std::optional<std::pair<std::vector<float>, double>> takeSoundFrame() {
        AVChannelLayout layout{};
        if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels <= 0) {
            if (frame->ch_layout.nb_channels <= 0) return std::nullopt;
            av_channel_layout_default(&layout, frame->ch_layout.nb_channels);
        } else if (av_channel_layout_copy(&layout, &frame->ch_layout) < 0) {
            return std::nullopt;
        }
        if (frame->sample_rate <= 0 || frame->nb_samples <= 0) {
            av_channel_layout_uninit(&layout);
            return std::nullopt;
        }
        if (!resampler || resamplerFormat != frame->format || resamplerRate != frame->sample_rate ||
            av_channel_layout_compare(&resamplerLayout, &layout) != 0) {
            dropResampler();
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLT, audio::kSampleRate, &layout,
                                    AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
                swr_init(resampler) < 0) {
                dropResampler();
                av_channel_layout_uninit(&layout);
                return std::nullopt;
            }
            av_channel_layout_copy(&resamplerLayout, &layout);
            resamplerFormat = frame->format;
            resamplerRate = frame->sample_rate;
        }
        av_channel_layout_uninit(&layout);

        const int capacity = swr_get_out_samples(resampler, frame->nb_samples);
        if (capacity <= 0) return std::nullopt;
        std::vector<float> samples(std::size_t(capacity) * audio::kChannels);
        uint8_t* out = reinterpret_cast<uint8_t*>(samples.data());
        const int got = swr_convert(resampler, &out, capacity, const_cast<const uint8_t**>(frame->extended_data),
                                    frame->nb_samples);
        if (got <= 0) return std::nullopt;
        samples.resize(std::size_t(got) * audio::kChannels);

        const int64_t ts = frame->best_effort_timestamp;
        double time = ts != AV_NOPTS_VALUE ? double(ts) * av_q2d(soundBase) : nextSoundTime;
        if (!std::isfinite(time)) time = nextSoundTime;
        nextSoundTime = time + double(frame->nb_samples) / frame->sample_rate;
        return std::make_pair(std::move(samples), time);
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
    av.file = file;
    av.abort = &decoder->abort_;
    if (!av.packet || !av.frame || !av.openFormat() || !av.openStreams()) return nullptr;
    decoder->hasSound_ = av.sound != nullptr;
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
        sound_.clear();
        soundOffset_ = soundFrames_ = 0;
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
    const int result = av_read_frame(av.format, av.packet);
    if (result == AVERROR(EAGAIN) && ++av.retries < 100) return;
    if (result < 0) {
        // The end of the file, or the point where a damaged one breaks off: what the
        // decoders still hold comes out, and the movie ends there.
        avcodec_send_packet(av.video, nullptr);
        receiveVideo(generation);
        if (av.sound) {
            avcodec_send_packet(av.sound, nullptr);
            receiveSound(generation);
        }
        markEnd(generation);
        return;
    }
    av.retries = 0;
    // A damaged packet is skipped; the decoder carries on with the next one.
    if (av.packet->stream_index == av.videoIndex) {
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
        avcodec_send_packet(av.video, av.packet);
        receiveVideo(generation);
    } else if (av.packet->stream_index == av.soundIndex) {
        avcodec_send_packet(av.sound, av.packet);
        receiveSound(generation);
    }
    av_packet_unref(av.packet);
}

void MovieDecoder::receiveVideo(std::uint64_t generation) {
    Av& av = *av_;
    while (avcodec_receive_frame(av.video, av.frame) == 0) {
        auto frame = av.takeVideoFrame();
        av_frame_unref(av.frame);
        if (frame) pushFrame(std::move(*frame), generation);
    }
}

void MovieDecoder::receiveSound(std::uint64_t generation) {
    Av& av = *av_;
    while (avcodec_receive_frame(av.sound, av.frame) == 0) {
        auto sound = av.takeSoundFrame();
        av_frame_unref(av.frame);
        if (sound) pushSound(std::move(sound->first), sound->second, generation);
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

void MovieDecoder::pushSound(std::vector<float> samples, double time, std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    if (generation != generation_ || samples.empty()) return;
    if (!soundTimeKnown_) {
        soundTime_ = time;
        soundTimeKnown_ = true;
    }
    soundFrames_ += samples.size() / audio::kChannels;
    sound_.push_back(std::move(samples));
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
        while (copied < frames && !sound_.empty()) {
            const std::vector<float>& chunk = sound_.front();
            const std::size_t available = (chunk.size() - soundOffset_) / audio::kChannels;
            const std::size_t take = std::min(available, std::size_t(frames - copied));
            const float* from = chunk.data() + soundOffset_;
            float* to = out + std::size_t(copied) * audio::kChannels;
            for (std::size_t i = 0; i < take * audio::kChannels; ++i) to[i] += from[i];
            copied += int(take);
            soundOffset_ += take * audio::kChannels;
            if (soundOffset_ >= chunk.size()) {
                sound_.pop_front();
                soundOffset_ = 0;
            }
        }
        soundFrames_ -= std::size_t(copied);
        soundTime_ += double(copied) / audio::kSampleRate;
        // Wake the decoder as soon as it has work again: with sound far ahead of the
        // pictures it may be sleeping on a full sound queue while pictures are wanted.
        low = copied > 0 && wantsMore();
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

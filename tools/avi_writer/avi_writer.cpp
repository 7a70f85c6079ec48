// SPDX-License-Identifier: GPL-3.0-or-later
#include "avi_writer/avi_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <memory>

namespace avi {
namespace {

// Holds every FFmpeg object one write needs. run opens them in order, and the destructor frees
// whatever was made, so each early `return false` leaves the cleanup to it. Either the `video`
// encoder or the hand-written RLE path (`rle`) feeds `videoStream`.
struct Writer {
    AVFormatContext* out = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* soundStream = nullptr;
    // frame and packet are allocated here and reused for every picture, sound block and output
    // packet; run checks both before doing anything else.
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    SwsContext* scaler = nullptr;
    AVAudioFifo* fifo = nullptr;
    // Next sound timestamp, counted in samples because the encoder's time base is 1/sampleRate;
    // writeSound also compares it with its limit to know how far the sound has got.
    int64_t soundPts = 0;
    std::string error;

    // Runs on a partly built writer too: FFmpeg's free calls accept null pointers. The output file
    // is closed before the format context that owns pb is freed.
    ~Writer() {
        av_audio_fifo_free(fifo);
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&video);
        avcodec_free_context(&sound);
        if (out) {
            if (out->pb) avio_closep(&out->pb);
            avformat_free_context(out);
        }
    }

    // Records the reason and returns false, so callers can write `return fail(...)` or `ok ||
    // fail(...)`.
    bool fail(const std::string& why) {
        error = why;
        return false;
    }

    // Takes every packet the encoder has ready; the loop ends as soon as receive returns anything
    // but 0 (more input needed, or the end after a flush). Timestamps go from the codec's time
    // base to the stream's, which the muxer may have changed in write_header.
    bool drain(AVCodecContext* codec, AVStream* stream) {
        while (avcodec_receive_packet(codec, packet) == 0) {
            // An MP3 encoder dates its first packets before zero to hide its priming;
            // AVI has no such times, so the priming is kept and heard, as in old files.
            if (codec->initial_padding > 0) {
                if (packet->pts != AV_NOPTS_VALUE) packet->pts += codec->initial_padding;
                if (packet->dts != AV_NOPTS_VALUE) packet->dts += codec->initial_padding;
            }
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(out, packet) < 0) return fail("cannot write a packet");
        }
        return true;
    }

    // A null frame flushes the encoder, and the drain then takes out its last packets.
    bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* f) {
        if (avcodec_send_frame(codec, f) < 0) return fail("the encoder refused a frame");
        return drain(codec, stream);
    }

    // MS RLE has no encoder in FFmpeg; its 8-bit run-length form is simple enough to
    // write here, with one fixed palette (a 6 x 6 x 6 colour cube).
    bool rle = false;
    // The palette: 216 cube colours with channel steps 0, 51, ..., 255, padded with black to 256
    // entries so every 8-bit index is defined.
    QList<QRgb> cube;
    int64_t rlePts = 0;
    AVRational rleBase{1, 10};

    bool openRle(const Movie& m) {
        rle = true;
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b) cube.push_back(qRgb(r * 51, g * 51, b * 51));
        while (cube.size() < 256) cube.push_back(qRgb(0, 0, 0));
        // No encoder context on this path: the stream parameters are filled by hand and packets go
        // straight to the muxer.
        videoStream = avformat_new_stream(out, nullptr);
        AVCodecParameters* par = videoStream->codecpar;
        par->codec_type = AVMEDIA_TYPE_VIDEO;
        par->codec_id = AV_CODEC_ID_MSRLE;
        par->codec_tag = 1;  // BI_RLE8
        par->width = m.width;
        par->height = m.height;
        par->bits_per_coded_sample = 8;
        // The 256 palette entries travel as 1024 bytes of extradata, four per colour; av_mallocz
        // zeroes the block, so each fourth (reserved) byte stays 0.
        par->extradata = static_cast<uint8_t*>(av_mallocz(1024 + AV_INPUT_BUFFER_PADDING_SIZE));
        par->extradata_size = 1024;
        for (int c = 0; c < 256; ++c) {  // RGBQUADs: blue, green, red, 0
            par->extradata[4 * c] = uint8_t(qBlue(cube[c]));
            par->extradata[4 * c + 1] = uint8_t(qGreen(cube[c]));
            par->extradata[4 * c + 2] = uint8_t(qRed(cube[c]));
        }
        // Packets are counted in frames, so both bases are 1/fps; rleBase keeps that value for
        // rescaling because the muxer may change the stream's base.
        videoStream->time_base = rleBase = AVRational{1, m.fps};
        return true;
    }

    // Qt maps the picture onto the cube, then each row is coded as (count, index) pairs of up to
    // 255 equal pixels. Example: a row of indices 5, 5, 5, 9 becomes 03 05 01 09, followed by 00
    // 00.
    bool writeRleFrame(const QImage& picture) {
        const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8, cube, Qt::ThresholdDither);
        QByteArray data;
        for (int y = indexed.height() - 1; y >= 0; --y) {  // bottom row first
            const uchar* line = indexed.constScanLine(y);
            for (int x = 0; x < indexed.width();) {
                int run = 1;
                while (x + run < indexed.width() && run < 255 && line[x + run] == line[x]) ++run;
                data.append(char(run));
                data.append(char(line[x]));
                x += run;
            }
            // 00 00 ends a row, and 00 01 after the last coded (top) row ends the picture.
            data.append(y > 0 ? QByteArray("\0\0", 2) : QByteArray("\0\1", 2));
        }
        av_packet_unref(packet);
        if (av_new_packet(packet, int(data.size())) < 0) return fail("out of memory");
        std::copy_n(data.constData(), data.size(), packet->data);
        // Every RLE frame codes the whole picture, so each one is a keyframe lasting one frame.
        packet->pts = packet->dts = rlePts++;
        packet->duration = 1;
        packet->flags |= AV_PKT_FLAG_KEY;
        packet->stream_index = videoStream->index;
        av_packet_rescale_ts(packet, rleBase, videoStream->time_base);
        return av_interleaved_write_frame(out, packet) >= 0 || fail("cannot write a packet");
    }

    // Chooses the pixel format in three steps, each overriding the one before: the encoder's first
    // listed format (BGR24 when it lists none), then YUVJ420P for Motion JPEG, then
    // Movie::pixelFormat when it is given.
    bool openVideo(const Movie& m) {
        if (m.videoCodec == "msrle") return openRle(m);
        const AVCodec* codec = avcodec_find_encoder_by_name(m.videoCodec.c_str());
        if (!codec) return fail("no encoder " + m.videoCodec);
        videoStream = avformat_new_stream(out, nullptr);
        video = avcodec_alloc_context3(codec);
        video->width = m.width;
        video->height = m.height;
        video->time_base = AVRational{1, m.fps};
        video->framerate = AVRational{m.fps, 1};
        // One keyframe per second: at 15 fps, every 15th frame.
        video->gop_size = m.fps;
        video->pix_fmt = codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_BGR24;
        if (codec->id == AV_CODEC_ID_MJPEG) video->pix_fmt = AV_PIX_FMT_YUVJ420P;
        if (!m.pixelFormat.empty()) video->pix_fmt = av_get_pix_fmt(m.pixelFormat.c_str());
        // av_get_pix_fmt gives AV_PIX_FMT_NONE for a name it does not know.
        if (video->pix_fmt == AV_PIX_FMT_NONE) return fail("no pixel format " + m.pixelFormat);
        if (avcodec_open2(video, codec, nullptr) < 0) return fail("cannot open encoder " + m.videoCodec);
        // Parameters are copied after avcodec_open2, so the stream gets what the opened encoder
        // settled on.
        avcodec_parameters_from_context(videoStream->codecpar, video);
        videoStream->time_base = video->time_base;
        return true;
    }

    // Opens the encoder with its first listed sample format. It then converts all of
    // Movie::samples (interleaved S16) into that format at once and keeps the result in the FIFO,
    // from which writeSound takes blocks.
    bool openSound(const Movie& m) {
        const AVCodec* codec = avcodec_find_encoder_by_name(m.soundCodec.c_str());
        if (!codec) return fail("no encoder " + m.soundCodec);
        soundStream = avformat_new_stream(out, nullptr);
        sound = avcodec_alloc_context3(codec);
        sound->sample_rate = m.sampleRate;
        av_channel_layout_default(&sound->ch_layout, m.channels);
        sound->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
        sound->time_base = AVRational{1, m.sampleRate};
        // Only MP3 gets a fixed bit rate; the other encoders keep their default.
        if (m.soundCodec == "libmp3lame") sound->bit_rate = 64000;
        if (avcodec_open2(sound, codec, nullptr) < 0) return fail("cannot open encoder " + m.soundCodec);
        avcodec_parameters_from_context(soundStream->codecpar, sound);
        soundStream->time_base = sound->time_base;

        // All of the sound, converted once to what the encoder takes.
        SwrContext* swr = nullptr;
        // The input layout is the default one for the movie's channel count, the same as the
        // encoder's, so swr changes only the sample format.
        AVChannelLayout layout{};
        av_channel_layout_default(&layout, m.channels);
        if (swr_alloc_set_opts2(&swr, &sound->ch_layout, sound->sample_fmt, m.sampleRate, &layout, AV_SAMPLE_FMT_S16,
                                m.sampleRate, 0, nullptr) < 0 ||
            swr_init(swr) < 0) {
            swr_free(&swr);
            return fail("cannot convert the sound");
        }
        // Samples per channel: 44100 interleaved stereo values give a count of 22050. max(count,
        // 1) keeps the FIFO and buffer sizes positive when there are no samples.
        const int count = int(m.samples.size()) / m.channels;
        fifo = av_audio_fifo_alloc(sound->sample_fmt, m.channels, std::max(count, 1));
        uint8_t** planes = nullptr;
        av_samples_alloc_array_and_samples(&planes, nullptr, m.channels, std::max(count, 1), sound->sample_fmt, 0);
        const uint8_t* in = reinterpret_cast<const uint8_t*>(m.samples.data());
        // The rates are equal, so the output holds at most count samples; got is what came out,
        // and nothing is queued on 0 or an error.
        const int got = swr_convert(swr, planes, count, &in, count);
        if (got > 0) av_audio_fifo_write(fifo, reinterpret_cast<void**>(planes), got);
        av_freep(&planes[0]);
        av_freep(&planes);
        swr_free(&swr);
        return true;
    }

    // Encodes the sound up to `until` samples from the start (all of it: -1).
    bool writeSound(int64_t until) {
        // Fixed-size encoders report frame_size; 0 means any size works, and 1024 is then used as
        // the block length.
        const int frameSize = sound->frame_size > 0 ? sound->frame_size : 1024;
        while (av_audio_fifo_size(fifo) > 0 && (until < 0 || soundPts < until)) {
            const int n = std::min(frameSize, av_audio_fifo_size(fifo));
            av_frame_unref(frame);
            // A short last block is sent as it is if the encoder allows variable frames or has no
            // fixed size. Otherwise the block keeps the full frameSize and the silence set below
            // fills its tail. Example: 300 samples left for an 1152-sample frame give 852 samples
            // of silence.
            frame->nb_samples = (sound->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || n == frameSize ||
                                        sound->frame_size == 0
                                    ? n
                                    : frameSize;
            frame->format = sound->sample_fmt;
            frame->sample_rate = sound->sample_rate;
            av_channel_layout_copy(&frame->ch_layout, &sound->ch_layout);
            if (av_frame_get_buffer(frame, 0) < 0) return fail("out of memory");
            av_samples_set_silence(frame->extended_data, 0, frame->nb_samples, sound->ch_layout.nb_channels,
                                   sound->sample_fmt);
            av_audio_fifo_read(fifo, reinterpret_cast<void**>(frame->extended_data), n);
            frame->pts = soundPts;
            // Advances by nb_samples, padding included, so the timestamps stay contiguous.
            soundPts += frame->nb_samples;
            if (!encode(sound, soundStream, frame)) return false;
        }
        return true;
    }

    // For each frame: fetch the picture, scale it to the movie size and convert it to RGB32, then
    // encode (or RLE-code) it and follow it with the sound up to that frame's end. Example at
    // 22050 Hz and 15 fps: after frame 0 the call is writeSound(1470), after frame 1 it is
    // writeSound(2940).
    bool writeVideo(const Movie& m) {
        for (int i = 0; i < m.frames; ++i) {
            // Without a picture callback the image is a new RGB32 QImage, whose contents Qt leaves
            // undefined.
            QImage picture = m.picture ? m.picture(i) : QImage(m.width, m.height, QImage::Format_RGB32);
            if (picture.size() != QSize(m.width, m.height)) picture = picture.scaled(m.width, m.height);
            // Qt's RGB32 matches AV_PIX_FMT_RGB32 (native-endian 32-bit ARGB), the source format
            // given to the scaler below.
            picture = picture.convertToFormat(QImage::Format_RGB32);
            if (rle) {
                if (!writeRleFrame(picture)) return false;
                if (sound && !writeSound(int64_t(i + 1) * m.sampleRate / m.fps)) return false;
                continue;
            }
            // The frame is unreferenced and given a fresh buffer for each picture, so the buffer
            // already handed to the encoder is not reused.
            av_frame_unref(frame);
            frame->format = video->pix_fmt;
            frame->width = m.width;
            frame->height = m.height;
            if (av_frame_get_buffer(frame, 0) < 0) return fail("out of memory");
            if (video->pix_fmt == AV_PIX_FMT_PAL8) {
                // The scaler draws no palettes: Qt picks the colours.
                const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
                for (int y = 0; y < m.height; ++y)
                    std::copy_n(indexed.constScanLine(y), m.width, frame->data[0] + y * frame->linesize[0]);
                // PAL8 keeps its 256-entry palette in data[1] as 32-bit ARGB, the same layout as
                // QRgb; entries beyond Qt's colour table become opaque black.
                auto* palette = reinterpret_cast<uint32_t*>(frame->data[1]);
                const QList<QRgb> colors = indexed.colorTable();
                for (int c = 0; c < 256; ++c) palette[c] = c < colors.size() ? colors[c] : 0xFF000000u;
            } else {
                // The cached context is built on the first frame and reused while the sizes and
                // formats stay the same.
                scaler = sws_getCachedContext(scaler, m.width, m.height, AV_PIX_FMT_RGB32, m.width, m.height,
                                              video->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr);
                if (!scaler) return fail("cannot convert pictures to " + m.pixelFormat);
                const uint8_t* src[4] = {picture.constBits(), nullptr, nullptr, nullptr};
                const int srcStride[4] = {int(picture.bytesPerLine()), 0, 0, 0};
                sws_scale(scaler, src, srcStride, 0, m.height, frame->data, frame->linesize);
            }
            // pts counts frames in the 1/fps time base.
            frame->pts = i;
            if (!encode(video, videoStream, frame)) return false;
            // Each frame's sound follows it, as the old writers interleaved them.
            if (sound && !writeSound(int64_t(i + 1) * m.sampleRate / m.fps)) return false;
        }
        return true;
    }

    // The order matters. Streams must exist before avio_open and write_header. Next come the
    // pictures with their interleaved sound, then any sound left after the last frame, then the
    // encoder flushes (null frames), and the trailer last.
    bool run(const std::filesystem::path& file, const Movie& m) {
        if (!frame || !packet) return fail("out of memory");
        if (avformat_alloc_output_context2(&out, nullptr, "avi", file.c_str()) < 0) return fail("no AVI writer");
        if (!m.videoCodec.empty() && !openVideo(m)) return false;
        if (!m.soundCodec.empty() && !openSound(m)) return false;
        if (avio_open(&out->pb, file.c_str(), AVIO_FLAG_WRITE) < 0) return fail("cannot create " + file.string());
        if (avformat_write_header(out, nullptr) < 0) return fail("cannot write the header");
        if (videoStream && !writeVideo(m)) return false;
        if (sound && !writeSound(-1)) return false;
        if (video && !encode(video, videoStream, nullptr)) return false;
        if (sound && !encode(sound, soundStream, nullptr)) return false;
        if (av_write_trailer(out) < 0) return fail("cannot finish the file");
        return true;
    }
};

}  // namespace

// error is touched only on failure; the Writer destructor releases everything either way.
bool write(const std::filesystem::path& file, const Movie& movie, std::string* error) {
    Writer writer;
    const bool ok = writer.run(file, movie);
    if (!ok && error) *error = writer.error;
    return ok;
}

}  // namespace avi

// SPDX-License-Identifier: GPL-3.0-or-later
// The sound and movie plugin's side of its boundary (media_abi.h): its stamp, and the
// entry point that makes the real devices and hands them over as plain functions.
#include "media_module/media_abi.h"
#include "media_module/media_stamp.h"
#include "platform/input/pad_input.h"
#include "platform/movie_display.h"
#include "platform/real_media.h"
#include "platform/trace.h"

#include <QImage>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The plugin's build stamp, exported under a plain C name so the loader can look it up and compare
// it with its own before calling anything; tessaroon_media_open compares the host's stamp with it
// once more.
extern "C" __attribute__((visibility("default"))) const char tessaroon_media_stamp[] = TESSAROON_MEDIA_STAMP;

namespace tess {
namespace {

// A window of the program's, known only by its functions.
class DisplayLink final : public MovieDisplay {
public:
    // The program's function table is copied here, so the caller's struct may go; the context
    // inside it must stay valid for as long as this link is used.
    explicit DisplayLink(const TessMovieDisplay& link) : link_(link) {}

    // The frame is filled in one of two ways: a listed format is handed over as it is, while any
    // other format is converted to RGB32 and reported as TESS_PIXELS_XRGB32.
    void showMovieFrame(const QImage& image) override {
        TessMovieFrame frame{};
        frame.format = pixelFormat(image.format());
        // (the decoder hands over only formats of the list; anything else is converted)
        const QImage* shown = &image;
        QImage converted;
        if (!frame.format) {
            converted = image.convertToFormat(QImage::Format_RGB32);
            shown = &converted;
            frame.format = TESS_PIXELS_XRGB32;
        }
        // The program draws from the decoder's own image: holding a copy of it keeps the
        // decoder from drawing the next picture into it until the program lets go.
        auto* hold = new QImage(*shown);
        frame.width = hold->width();
        frame.height = hold->height();
        frame.stride = int32_t(hold->bytesPerLine());
        frame.pixels = hold->constBits();
        // The palette lives only for this call, which the boundary allows because the program
        // reads it only during show_frame.
        std::vector<uint32_t> palette;
        if (frame.format == TESS_PIXELS_INDEXED8) {
            const QList<QRgb> colors = hold->colorTable();
            // Padded to 256 opaque-black entries so the program can always read 256; for example,
            // a 16-colour table fills indices 0 to 15, and 16 to 255 stay 0xFF000000.
            palette.assign(256, 0xFF000000u);
            for (int i = 0; i < colors.size() && i < 256; ++i) palette[std::size_t(i)] = colors[i];
            frame.palette = palette.data();
        }
        // The heap copy's ownership passes to the program with the frame; its release deletes the
        // copy, which frees the image once the program lets go.
        frame.hold = hold;
        frame.release = [](void* held) { delete static_cast<QImage*>(held); };
        // When this returns, the palette vector is gone, but the pixels stay valid through `hold`
        // until release is called.
        link_.show_frame(link_.context, &frame);
    }
    void clearMovieFrame() override { link_.clear_frame(link_.context); }
    QWidget* displayWidget() override { return nullptr; }  // the program's side watches its window

private:
    // Returns 0 for any format without a counterpart; the TESS_PIXELS values start at 1, so 0 can
    // only mean the frame must be converted.
    static uint32_t pixelFormat(QImage::Format format) {
        switch (format) {
        case QImage::Format_RGB32: return TESS_PIXELS_XRGB32;
        case QImage::Format_RGB888: return TESS_PIXELS_RGB24;
        case QImage::Format_BGR888: return TESS_PIXELS_BGR24;
        case QImage::Format_Indexed8: return TESS_PIXELS_INDEXED8;
        case QImage::Format_RGB555: return TESS_PIXELS_RGB555;
        case QImage::Format_RGB16: return TESS_PIXELS_RGB565;
        default: return 0;
        }
    }

    TessMovieDisplay link_;
};

// The state behind every `self` handed to the program. The DisplayLinks stay here until destroy,
// because the devices keep their addresses.
struct Plugin {
    std::unique_ptr<RealMedia> media;
    // Kept as a member so the pointer returned by mci_send stays valid after the call returns.
    std::string reply;  // the last MCI reply, until the next command
    std::vector<std::unique_ptr<DisplayLink>> displays;
};

Plugin& of(void* self) { return *static_cast<Plugin*>(self); }
// A null pointer becomes an empty string, so no call has to check for null.
QString text(const char* utf8) { return QString::fromUtf8(utf8 ? utf8 : ""); }

// Captures the callback and its context by value rather than the host struct, so the returned
// finder does not depend on `host` staying alive.
MediaFiles filesOf(const TessMediaHost& host) {
    MediaFiles files;
    files.root = host.game_root ? std::filesystem::path(host.game_root) : std::filesystem::path();
    const auto find = host.find_file;
    void* context = host.context;
    files.find = [find, context](const QString& name) -> std::optional<std::filesystem::path> {
        if (!find) return std::nullopt;
        const QByteArray utf8 = name.toUtf8();
        // First try is 4096 bytes. The callback returns the full length, as snprintf does, so a
        // length of at least the buffer's size means the path was cut short. For a 5000-byte path,
        // 5000 ≥ 4096, so the buffer grows to 5001 and the second call fits.
        std::string path(4096, '\0');
        int64_t length = find(context, utf8.constData(), path.data(), path.size());
        if (length < 0) return std::nullopt;
        if (std::size_t(length) >= path.size()) {
            path.assign(std::size_t(length) + 1, '\0');
            length = find(context, utf8.constData(), path.data(), path.size());
            // If the second answer still does not fit, for example because the file changed in
            // between, the result is no file at all.
            if (length < 0 || std::size_t(length) >= path.size()) return std::nullopt;
        }
        // Drops the NUL padding past the path's length.
        path.resize(std::size_t(length));
        return std::filesystem::path(path);
    };
    return files;
}

// Each lambda captures nothing, so it converts to the plain C function pointer the boundary needs;
// `self` brings back the Plugin.
void fill(TessMediaPlugin& out, Plugin* plugin) {
    TessMediaDevices& d = out.devices;
    d.self = plugin;
    d.mci_send = [](void* self, const char* command) -> const char* {
        Plugin& p = of(self);
        p.reply = p.media->mciSend(text(command)).toStdString();
        return p.reply.c_str();
    };
    d.wave = [](void* self, const char* path, int32_t flags) {
        of(self).media->wave(path ? std::optional(text(path)) : std::nullopt, flags);
    };
    d.movie_command = [](void* self, const char* word) { of(self).media->movieCommand(text(word)); };
    d.movie_set = [](void* self, const char* property, const char* value) {
        of(self).media->movieSet(text(property), text(value));
    };
    d.movie_mode = [](void* self) -> int32_t { return of(self).media->movieMode(); };
    // With no display, the window is registered without a picture target. Otherwise the link is
    // kept for the plugin's whole life and never removed.
    d.add_display = [](void* self, const char* handle, const TessMovieDisplay* display) {
        Plugin& p = of(self);
        if (!display) {
            p.media->addDisplayWindow(text(handle), nullptr);
            return;
        }
        p.displays.push_back(std::make_unique<DisplayLink>(*display));
        p.media->addDisplayWindow(text(handle), p.displays.back().get());
    };
    d.voice_playing = [](void* self) -> int32_t { return of(self).media->voicePlaying(); };
    d.set_music_ended = [](void* self, void (*ended)(void*), void* context) {
        if (!ended) of(self).media->setMusicEndedHandler({});
        else of(self).media->setMusicEndedHandler([ended, context] { ended(context); });
    };
    d.alert = [](void* self) -> int32_t { return of(self).media->alert(); };

    out.pads.self = plugin;
    // Without pads, a handler is silently not installed.
    out.pads.set_pad_handler = [](void* self, void (*pad)(void*, int32_t, int32_t), void* context) {
        PadInput* pads = of(self).media->pads();
        if (!pads) return;
        if (!pad) pads->setPadHandler({});
        else pads->setPadHandler([pad, context](PadEvent e) { pad(context, int32_t(e.action), e.pressed); });
    };

    out.pads.set_up = [](void* self) -> int32_t {
        PadInput* pads = of(self).media->pads();
        // Having no pads counts as set up, so a caller waiting for set-up is never held.
        return !pads || pads->setUpFinished();
    };

    out.self = plugin;
    out.destroy = [](void* self) {
        Plugin* p = static_cast<Plugin*>(self);
        p->media.reset();  // stops before the displays it draws into go
        delete p;
    };
}

// Pad actions cross the boundary as bare ints, so both enums must number the actions alike and
// count 12 of them.
static_assert(int(PadAction::Activate) == TESS_PAD_ACTIVATE && int(PadAction::Back) == TESS_PAD_BACK &&
              int(PadAction::Up) == TESS_PAD_UP && int(PadAction::Down) == TESS_PAD_DOWN &&
              int(PadAction::Left) == TESS_PAD_LEFT && int(PadAction::Right) == TESS_PAD_RIGHT &&
              int(PadAction::Menu) == TESS_PAD_MENU && int(PadAction::Auto) == TESS_PAD_AUTO &&
              int(PadAction::Skip) == TESS_PAD_SKIP && int(PadAction::Backlog) == TESS_PAD_BACKLOG &&
              int(PadAction::StepBack) == TESS_PAD_STEP_BACK && int(PadAction::HideText) == TESS_PAD_HIDE_TEXT &&
              TESS_PAD_ACTIONS == 12);

}  // namespace
}  // namespace tess

// Every check comes before `plugin` is touched, so on failure (1) the caller's struct is left as
// it was.
extern "C" __attribute__((visibility("default"))) int32_t tessaroon_media_open(const TessMediaHost* host,
                                                                                TessMediaPlugin* plugin) {
    if (!host || !plugin || host->struct_size != sizeof(TessMediaHost) || host->version != TESS_MEDIA_ABI_VERSION ||
        plugin->struct_size != sizeof(TessMediaPlugin) || plugin->version != TESS_MEDIA_ABI_VERSION || !host->stamp ||
        std::strcmp(host->stamp, tessaroon_media_stamp) != 0)
        return 1;
    // Routes trace lines through the host's callback before any device is made.
    if (host->trace) tess::writeTraceThrough(host->trace, host->context);
    tess::RealMediaOptions options;
    if (host->sound_font) options.soundFont = std::filesystem::path(host->sound_font);
    // The Plugin is owned by the program through `self` and is freed only by destroy.
    auto* made = new tess::Plugin;
    made->media = std::make_unique<tess::RealMedia>(tess::filesOf(*host), std::move(options));
    tess::fill(*plugin, made);
    return 0;
}

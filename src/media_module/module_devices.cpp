// SPDX-License-Identifier: GPL-3.0-or-later
#include "media_module/module_devices.h"

#include "media_module/media_module.h"

#include "platform/game_folder.h"
#include "platform/movie_display.h"
#include "platform/trace.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <cstring>

namespace tess {

// A window of the form's as the plugin sees it: the movie's pictures, drawn from the
// plugin's own pixels, while the window is there.
class ProgramDisplay {
public:
    // The window is watched through a QPointer: once the widget is destroyed, or if
    // displayWidget() gave none, frames are dropped rather than drawn.
    explicit ProgramDisplay(MovieDisplay* display) : window_(display->displayWidget()), display_(display) {
        // `this` is a stable address because each ProgramDisplay is held by a unique_ptr in the
        // opened media's list.
        link_.context = this;
        link_.show_frame = [](void* context, const TessMovieFrame* frame) {
            static_cast<ProgramDisplay*>(context)->show(*frame);
        };
        link_.clear_frame = [](void* context) {
            auto* self = static_cast<ProgramDisplay*>(context);
            if (self->window_) self->display_->clearMovieFrame();
        };
    }
    const TessMovieDisplay& link() const { return link_; }

private:
    // The inverse of the plugin's mapping; an unknown value gives Format_Invalid, and the frame is
    // then dropped.
    static QImage::Format formatOf(uint32_t format) {
        switch (format) {
        case TESS_PIXELS_XRGB32: return QImage::Format_RGB32;
        case TESS_PIXELS_RGB24: return QImage::Format_RGB888;
        case TESS_PIXELS_BGR24: return QImage::Format_BGR888;
        case TESS_PIXELS_INDEXED8: return QImage::Format_Indexed8;
        case TESS_PIXELS_RGB555: return QImage::Format_RGB555;
        case TESS_PIXELS_RGB565: return QImage::Format_RGB16;
        default: return QImage::Format_Invalid;
        }
    }

    void show(const TessMovieFrame& frame) {
        const QImage::Format format = formatOf(frame.format);
        // A dropped frame is still released, since the plugin's pixels stay pinned until release
        // is called once.
        if (!window_ || format == QImage::Format_Invalid || !frame.pixels) {
            if (frame.release) frame.release(frame.hold);
            return;
        }
        // No copy: the picture is the plugin's pixels, given back when the window lets go
        // of it. (Nothing writes into it: the window only draws it.)
        QImage image(const_cast<uchar*>(frame.pixels), frame.width, frame.height, frame.stride, format,
                     frame.release, frame.hold);
        // The palette is valid only during this call, so its 256 entries are copied into the
        // image's colour table now.
        if (format == QImage::Format_Indexed8 && frame.palette)
            image.setColorTable(QList<QRgb>(frame.palette, frame.palette + 256));
        // Qt calls frame.release(hold) when the last QImage sharing these pixels is destroyed, so
        // the display may keep a copy as long as it likes.
        display_->showMovieFrame(image);
    }

    QPointer<QWidget> window_;  // gone: nothing more is drawn
    // Not owned; the display's own widget is what `window_` watches.
    MovieDisplay* display_;
    TessMovieDisplay link_{};
};

namespace {

QString text(const char* utf8) { return QString::fromUtf8(utf8 ? utf8 : ""); }

}  // namespace

// root_ and soundFont_ are members so the c_str pointers placed in host_ live as long as this
// link.
MediaHostLink::MediaHostLink(const GameFolder& folder, std::optional<std::filesystem::path> soundFont)
    : folder_(folder), root_(folder.root().string()) {
    host_.struct_size = sizeof(TessMediaHost);
    host_.version = TESS_MEDIA_ABI_VERSION;
    host_.stamp = kMediaStamp;
    host_.context = this;
    host_.game_root = root_.c_str();
    // Follows the snprintf rule the boundary asks for: at most size-1 bytes and a NUL are written,
    // and the full length is returned. A 10-byte path with size 4 writes 3 bytes and returns 10,
    // which tells the plugin to retry.
    host_.find_file = [](void* context, const char* name, char* out, size_t size) -> int64_t {
        const auto* self = static_cast<MediaHostLink*>(context);
        const auto found = self->folder_.findFull(text(name));
        if (!found) return -1;
        const std::string& path = found->native();
        if (out && size > 0) {
            const std::size_t n = std::min(path.size(), size - 1);
            std::memcpy(out, path.data(), n);
            out[n] = '\0';
        }
        return int64_t(path.size());
    };
    // Chosen once, at construction; if the trace is off now, the plugin never traces.
    if (traceEnabled()) host_.trace = [](void*, const char* line) { traceLine(text(line)); };
    if (soundFont) {
        soundFont_ = soundFont->string();
        host_.sound_font = soundFont_.c_str();
    }
}

OpenedMedia::OpenedMedia(std::unique_ptr<MediaHostLink> host, const TessMediaPlugin& plugin)
    : host(std::move(host)), plugin(plugin) {}

// Runs when the last owner, the devices or the pads, lets go, so the plugin ends after both.
OpenedMedia::~OpenedMedia() {
    if (plugin.destroy) plugin.destroy(plugin.self);
}

// The struct is zeroed, with only size and version set; if open refuses, the host link is freed
// here and nothing is returned.
std::shared_ptr<OpenedMedia> openMedia(TessMediaOpen open, std::unique_ptr<MediaHostLink> host) {
    if (!open || !host) return nullptr;
    TessMediaPlugin plugin{};
    plugin.struct_size = sizeof(TessMediaPlugin);
    plugin.version = TESS_MEDIA_ABI_VERSION;
    if (open(&host->host(), &plugin) != 0) return nullptr;
    return std::make_shared<OpenedMedia>(std::move(host), plugin);
}

ModuleDevices::ModuleDevices(std::shared_ptr<OpenedMedia> media) : media_(std::move(media)) {}

ModuleDevices::~ModuleDevices() {
    // The plugin may outlive these devices (the pads keep it): no end reaches them then.
    if (musicEnded_) setMusicEndedHandler({});
}

// The reply becomes a QString at once, because the plugin's text is valid only until its next
// call.
QString ModuleDevices::mciSend(const QString& command) {
    const TessMediaDevices& d = media_->plugin.devices;
    return text(d.mci_send(d.self, command.toUtf8().constData()));
}

void ModuleDevices::wave(const std::optional<QString>& path, int flags) {
    const TessMediaDevices& d = media_->plugin.devices;
    d.wave(d.self, path ? path->toUtf8().constData() : nullptr, flags);
}

void ModuleDevices::movieCommand(const QString& word) {
    const TessMediaDevices& d = media_->plugin.devices;
    d.movie_command(d.self, word.toUtf8().constData());
}

void ModuleDevices::movieSet(const QString& property, const QString& value) {
    const TessMediaDevices& d = media_->plugin.devices;
    d.movie_set(d.self, property.toUtf8().constData(), value.toUtf8().constData());
}

int ModuleDevices::movieMode() {
    const TessMediaDevices& d = media_->plugin.devices;
    return d.movie_mode(d.self);
}

// The ProgramDisplay is stored in the shared OpenedMedia rather than in these devices, so it lives
// as long as the plugin that draws through it.
void ModuleDevices::addDisplayWindow(const QString& handle, MovieDisplay* display) {
    const TessMediaDevices& d = media_->plugin.devices;
    if (!display) {
        d.add_display(d.self, handle.toUtf8().constData(), nullptr);
        return;
    }
    media_->displays.push_back(std::make_unique<ProgramDisplay>(display));
    d.add_display(d.self, handle.toUtf8().constData(), &media_->displays.back()->link());
}

bool ModuleDevices::voicePlaying() {
    const TessMediaDevices& d = media_->plugin.devices;
    return d.voice_playing(d.self) != 0;
}

// The handler is stored before it is registered, and `this` is the context, so the callback
// reaches the handler just set.
void ModuleDevices::setMusicEndedHandler(std::function<void()> handler) {
    musicEnded_ = std::move(handler);
    const TessMediaDevices& d = media_->plugin.devices;
    if (!musicEnded_) d.set_music_ended(d.self, nullptr, nullptr);
    else d.set_music_ended(d.self, [](void* context) { static_cast<ModuleDevices*>(context)->musicEnded_(); }, this);
}

bool ModuleDevices::alert() {
    const TessMediaDevices& d = media_->plugin.devices;
    return d.alert(d.self) != 0;
}

bool ModulePads::setUpFinished() {
    const TessPadInput& p = media_->plugin.pads;
    return p.set_up(p.self) != 0;
}

ModulePads::~ModulePads() {
    if (handler_) setPadHandler({});
}

void ModulePads::setPadHandler(std::function<void(PadEvent)> handler) {
    handler_ = std::move(handler);
    const TessPadInput& p = media_->plugin.pads;
    if (!handler_) {
        p.set_pad_handler(p.self, nullptr, nullptr);
        return;
    }
    p.set_pad_handler(
        p.self,
        [](void* context, int32_t action, int32_t pressed) {
            // Actions outside the known range are dropped before the cast to PadAction.
            if (action < 0 || action >= TESS_PAD_ACTIONS) return;
            static_cast<ModulePads*>(context)->handler_(PadEvent{PadAction(action), pressed != 0});
        },
        this);
}

}  // namespace tess

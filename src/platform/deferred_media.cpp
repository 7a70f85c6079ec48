// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/deferred_media.h"

#include "platform/after_first_paint.h"
#include "platform/movie_display.h"

#include <QWidget>

namespace tess {

namespace {

// What is left when the sound and movie layer cannot be had at all: silence and no
// movie.
class SilentDevices : public Devices {
public:
    QString mciSend(const QString&) override { return {}; }
    void wave(const std::optional<QString>&, int) override {}
    void movieCommand(const QString&) override {}
    void movieSet(const QString&, const QString&) override {}
    int movieMode() override { return 524; }
    void setMusicEndedHandler(std::function<void()>) override {}
};

}  // namespace

DeferredMedia::DeferredMedia(Parts parts) : parts_(std::move(parts)), context_(std::make_unique<QObject>()),
      prepared_(std::make_unique<UiNotifier>([this](quint64) { real(); })) {}

DeferredMedia::~DeferredMedia() {
    if (preparing_.joinable()) preparing_.join();
    // drop a "prepared" still on its way, and the wait for the paint
    prepared_.reset();
    context_.reset();
    real_.reset();
}

void DeferredMedia::startAfterFirstPaint(QWidget* window) {
    if (!started_) afterFirstPaint(window, context_.get(), [this] { start(); });
}

void DeferredMedia::start() {
    if (started_) return;
    started_ = true;
    preparing_ = std::thread([this] {
        if (parts_.prepare) parts_.prepare();
        // Built as soon as it can be, so the device and the SoundFont come up before
        // the first sound is asked for.
        prepared_->post();
    });
}

Devices& DeferredMedia::real() {
    if (real_) return *real_;
    start();
    if (preparing_.joinable()) preparing_.join();
    if (parts_.make) real_ = parts_.make();
    if (!real_) {
        real_ = std::make_unique<SilentDevices>();
        if (unavailable_) unavailable_(parts_.whyNot ? parts_.whyNot() : QString());
    }
    for (const auto& d : displayWindows_)
        if (d.window) real_->addDisplayWindow(d.handle, d.display);
    displayWindows_.clear();
    if (musicEndedHandler_) real_->setMusicEndedHandler(std::move(musicEndedHandler_));
    musicEndedHandler_ = nullptr;
    return *real_;
}

QString DeferredMedia::mciSend(const QString& command) { return real().mciSend(command); }

void DeferredMedia::wave(const std::optional<QString>& path, int flags) { real().wave(path, flags); }

void DeferredMedia::movieCommand(const QString& word) { real().movieCommand(word); }

void DeferredMedia::movieSet(const QString& property, const QString& value) { real().movieSet(property, value); }

int DeferredMedia::movieMode() { return real().movieMode(); }

void DeferredMedia::addDisplayWindow(const QString& handle, MovieDisplay* display) {
    if (real_) real_->addDisplayWindow(handle, display);
    else displayWindows_.push_back({handle, display->displayWidget(), display});
}

void DeferredMedia::setMusicEndedHandler(std::function<void()> handler) {
    if (real_) real_->setMusicEndedHandler(std::move(handler));
    else musicEndedHandler_ = std::move(handler);
}

}  // namespace tess

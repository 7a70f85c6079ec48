// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The devices made ready after the window is on screen. Loading the sound and movie
// libraries and opening the device cost more than everything else the first window
// needs, and nothing sounds before the title screen, so they wait: `prepare` runs on a
// background thread once the window has been painted, then `make` builds the real
// devices on the user-interface thread. A device request that comes earlier waits for
// both and is then served exactly as it would have been. (The shell never waits: it is
// not here.)

#include "platform/media.h"
#include "platform/movie_display.h"
#include "platform/ui_notifier.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace tess {

class DeferredMedia : public Devices {
public:
    struct Parts {
        std::function<void()> prepare;                   // any thread; may be slow
        std::function<std::unique_ptr<Devices>()> make;  // UI thread; nothing: no sound at all
        // Why `make` gave nothing, in a few words for the player.
        std::function<QString()> whyNot;
    };
    explicit DeferredMedia(Parts parts);
    ~DeferredMedia() override;

    // Starts preparing as soon as `window` has been painted once.
    void startAfterFirstPaint(QWidget* window);
    // Starts preparing now (no effect once started).
    void start();
    // The real devices, built now if they are not yet: waits for the preparation.
    Devices& real();
    bool isReady() const { return real_ != nullptr; }
    // Called once, on the UI thread, when the devices cannot be had, with the reason.
    void setUnavailableHandler(std::function<void(const QString& why)> handler) {
        unavailable_ = std::move(handler);
    }

    QString mciSend(const QString& command) override;
    void wave(const std::optional<QString>& path, int flags) override;
    bool voicePlaying() override { return real_ && real_->voicePlaying(); }
    bool alert() override { return real_ && real_->alert(); }
    void movieCommand(const QString& word) override;
    void movieSet(const QString& property, const QString& value) override;
    int movieMode() override;
    void addDisplayWindow(const QString& handle, MovieDisplay* display) override;
    void setMusicEndedHandler(std::function<void()> handler) override;

private:
    Parts parts_;
    std::thread preparing_;
    bool started_ = false;
    std::unique_ptr<QObject> context_;       // receives "painted" on the UI thread
    std::unique_ptr<UiNotifier> prepared_;  // and "prepared"
    std::unique_ptr<Devices> real_;
    std::function<void(const QString&)> unavailable_;
    // What the form told us before the real media existed, handed on when it does.
    struct Display {
        QString handle;
        QPointer<QWidget> window;  // gone: the display is not handed on
        MovieDisplay* display;
    };
    std::vector<Display> displayWindows_;
    std::function<void()> musicEndedHandler_;
};

}  // namespace tess

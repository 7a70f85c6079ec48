// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/real_media.h"

#include "platform/audio/audio_format.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/mci_interpreter.h"
#include "platform/audio/mixer.h"
#include "platform/audio/music_renderer.h"
#include "platform/audio/soundfont.h"
#include "platform/audio/wave_channel.h"
#include "platform/game_folder.h"
#include "platform/input/gamepads.h"
#include "platform/video/movie_control.h"

#include <QStandardPaths>

#include <vector>

namespace tess {

namespace {

// The wave player's flag words.
constexpr int kSndNoDefault = 0x0002;
constexpr int kSndLoop = 0x0008;

}  // namespace

// Without a device, the music is rendered straight into the mix, when the render thread
// would render it.
class RealMedia::MusicDirect : public audio::AudioSource {
public:
    explicit MusicDirect(audio::MusicRenderer& music) : music_(music) {}
    bool active() const override { return true; }  // pulled by hand: no device to pause
    void mixInto(float* out, int frames) override {
        if (music_.demand() == audio::MusicRenderer::Demand::Idle) return;
        buffer_.resize(std::size_t(frames) * audio::kChannels);
        music_.render(buffer_.data(), frames);
        for (std::size_t i = 0; i < buffer_.size(); ++i) out[i] += buffer_[i];
    }

private:
    audio::MusicRenderer& music_;
    std::vector<float> buffer_;
};

RealMedia::RealMedia(const GameFolder& folder, RealMediaOptions options)
    : RealMedia(MediaFiles{folder.root(), [&folder](const QString& name) { return folder.findFull(name); }},
                std::move(options)) {}

RealMedia::RealMedia(MediaFiles files, RealMediaOptions options)
    : files_(std::move(files)), ended_(std::make_unique<UiNotifier>([this](quint64 generation) { musicEnded(generation); })), mixer_(std::make_unique<audio::Mixer>()) {
    const auto alertSound = audio::makeAlertSound();

    audio::MusicRenderer::Config config;
    // The player's own choice first, then the usual search; a font that cannot be loaded
    // gives way to the next.
    config.soundFont = options.soundFont;
    if (options.searchSoundFonts) config.fallbackSoundFonts = audio::soundFontCandidates(files_.root);
    config.beforeRead = std::move(options.beforeMusicRead);
    if (options.useDevice) {
        config.wake = [this] {
            if (output_) output_->wake();
        };
    }
    // Called on the rendering thread: hand the end over to the UI thread as one event.
    config.ended = [ended = ended_.get()](std::uint64_t generation) { ended->post(generation); };
    music_ = std::make_unique<audio::MusicRenderer>(std::move(config));

    waves_ = std::make_unique<audio::WaveChannel>(alertSound);
    alert_ = std::make_unique<audio::AlertVoice>(alertSound);
    mixer_->addSource(waves_.get());
    mixer_->addSource(alert_.get());

    mci_ = std::make_unique<audio::MciInterpreter>(*music_, [this](const QString& path) { return files_.find(path); });
    movie_ = std::make_unique<video::MovieControl>(
        *mixer_, [this](const QString& path) { return files_.find(path); }, options.clock);
    // "Close all" closes every device of the program, the movie's included.
    mci_->setCloseAllHook([this] { movie_->close(); });

    if (options.useDevice) {
        output_ = std::make_unique<audio::AudioOutput>(*mixer_, *music_);
    } else {
        musicDirect_ = std::make_unique<MusicDirect>(*music_);
        mixer_->addSource(musicDirect_.get());
    }
    music_->start();
    if (output_) output_->start();
    if (options.useDevice && options.gamepads)
        gamepads_ = std::make_unique<input::Gamepads>(
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            QStringLiteral("/Tessaroon/gamecontrollerdb.txt"));
}

RealMedia::~RealMedia() {
    // The SoundFont's loader and the music's reader may still wake the output: both are
    // done before it goes (a read held up by a slow disk is waited for here, not left to
    // wake a device that is gone). Then the device and the render thread stop before
    // anything they pull from goes away.
    music_->waitUntilReady();
    music_->stopReading();
    gamepads_.reset();
    movie_.reset();
    output_.reset();
    if (musicDirect_) mixer_->removeSource(musicDirect_.get());
    mixer_->removeSource(alert_.get());
    mixer_->removeSource(waves_.get());
}

QString RealMedia::mciSend(const QString& command) {
    return mci_->send(command).reply;
}

bool RealMedia::voicePlaying() { return waves_->voicePlaying(); }

void RealMedia::wave(const std::optional<QString>& path, int flags) {
    if (!path) {
        waves_->stop();
        return;
    }
    waves_->play(files_.find(*path), (flags & kSndLoop) != 0, (flags & kSndNoDefault) != 0);
}

void RealMedia::movieCommand(const QString& word) {
    movie_->command(word);
}

void RealMedia::movieSet(const QString& property, const QString& value) {
    movie_->set(property, value);
}

int RealMedia::movieMode() {
    return movie_->mode();
}

void RealMedia::addDisplayWindow(const QString& handle, MovieDisplay* display) {
    movie_->addDisplayWindow(handle, display);
}

void RealMedia::setMusicEndedHandler(std::function<void()> handler) {
    musicEndedHandler_ = std::move(handler);
}

void RealMedia::musicEnded(std::uint64_t generation) {
    // An end overtaken by a stop, close, new piece or restart is not news any more.
    if (music_->isCurrentEnd(generation) && musicEndedHandler_) musicEndedHandler_();
}

PadInput* RealMedia::pads() { return gamepads_.get(); }

bool RealMedia::alert() {
    alert_->start();
    return true;
}

audio::Mixer& RealMedia::mixer() {
    return *mixer_;
}

video::MovieControl& RealMedia::movie() {
    return *movie_;
}

void RealMedia::pull(float* out, int frames) {
    // What a device would hear once the music file has been read: it is read in a moment.
    music_->waitUntilRead();
    mixer_->mix(out, frames);
}

void RealMedia::settle() {
    music_->waitUntilReady();
    music_->waitUntilRead();
    waves_->waitUntilDecoded();
}

bool RealMedia::hasSoundFont() const {
    return music_->hasSoundFont();
}

std::optional<std::filesystem::path> RealMedia::soundFontInUse() const {
    return music_->loadedSoundFont();
}

}  // namespace tess

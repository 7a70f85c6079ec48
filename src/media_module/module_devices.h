// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's side of the plugin's boundary (media_abi.h): the plugin's plain functions
// seen as the form's Devices and, apart from them, as the pads' input, and the game
// folder and the trace handed to the plugin as plain functions.

#include "media_module/media_abi.h"
#include "platform/devices.h"
#include "platform/input/pad_input.h"

#include <QString>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tess {

class GameFolder;
class ProgramDisplay;

// The host's side of one plugin: what it is given, kept as long as the plugin runs.
class MediaHostLink {
public:
    // `soundFont`: the player's choice; nothing: the usual search. Trace lines go to the
    // program's trace while it is on.
    MediaHostLink(const GameFolder& folder, std::optional<std::filesystem::path> soundFont);
    const TessMediaHost& host() const { return host_; }

private:
    const GameFolder& folder_;
    std::string root_;
    std::string soundFont_;
    TessMediaHost host_{};
};

// One plugin made over a host: ended (destroy) when its last user goes.
struct OpenedMedia {
    OpenedMedia(std::unique_ptr<MediaHostLink> host, const TessMediaPlugin& plugin);
    ~OpenedMedia();
    OpenedMedia(const OpenedMedia&) = delete;
    OpenedMedia& operator=(const OpenedMedia&) = delete;

    std::unique_ptr<MediaHostLink> host;
    TessMediaPlugin plugin;
    // The program's windows the plugin draws movies into (after `plugin` ends).
    std::vector<std::unique_ptr<ProgramDisplay>> displays;
};

// Makes the plugin over `host` through its entry point; nothing when it refuses.
std::shared_ptr<OpenedMedia> openMedia(TessMediaOpen open, std::unique_ptr<MediaHostLink> host);

class ModuleDevices : public Devices {
public:
    explicit ModuleDevices(std::shared_ptr<OpenedMedia> media);
    ~ModuleDevices() override;

    QString mciSend(const QString& command) override;
    void wave(const std::optional<QString>& path, int flags) override;
    void movieCommand(const QString& word) override;
    void movieSet(const QString& property, const QString& value) override;
    int movieMode() override;
    void addDisplayWindow(const QString& handle, MovieDisplay* display) override;
    bool voicePlaying() override;
    void setMusicEndedHandler(std::function<void()> handler) override;
    bool alert() override;

private:
    std::shared_ptr<OpenedMedia> media_;
    std::function<void()> musicEnded_;
};

class ModulePads : public PadInput {
public:
    explicit ModulePads(std::shared_ptr<OpenedMedia> media) : media_(std::move(media)) {}
    ~ModulePads() override;
    void setPadHandler(std::function<void(PadEvent)> handler) override;
    bool setUpFinished() override;

private:
    std::shared_ptr<OpenedMedia> media_;
    std::function<void(PadEvent)> handler_;
};

}  // namespace tess

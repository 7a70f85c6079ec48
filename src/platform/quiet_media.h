#pragma once
// The outside world without sound: message boxes and the end of the program are real,
// music, waves and movies are accepted and not played.

#include "platform/media.h"

namespace tess {

class QuietMedia : public Media {
public:
    QString mciSend(const QString&) override { return {}; }
    void wave(const std::optional<QString>&, int) override {}
    void movieCommand(const QString&) override {}
    void movieSet(const QString&, const QString&) override {}
    int movieMode() override { return 524; }
    void setMusicEndedHandler(std::function<void()>) override {}
    void messageBox(const QString& title, const QString& text) override;
    void beep() override;
    void endProgram() override;
};

}  // namespace tess

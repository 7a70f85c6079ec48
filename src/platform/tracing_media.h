// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Passes every request on to the devices or the shell and, when TESSAROON_TRACE is set,
// writes it as one line of the trace first.

#include "platform/media.h"

namespace tess {

class TracingMedia : public Media {
public:
    TracingMedia(Devices& devices, Shell& shell) : inner_(devices), shell_(shell) {}

    QString mciSend(const QString& command) override;
    void wave(const std::optional<QString>& path, int flags) override;
    bool voicePlaying() override { return inner_.voicePlaying(); }  // a question, not traced
    bool alert() override { return inner_.alert(); }  // the shell's beep, traced as that
    void movieCommand(const QString& word) override;
    void movieSet(const QString& property, const QString& value) override;
    int movieMode() override;
    void addDisplayWindow(const QString& handle, MovieDisplay* display) override;
    void setMusicEndedHandler(std::function<void()> handler) override;
    void messageBox(const QString& title, const QString& text) override;
    void beep() override;
    void endProgram() override;

private:
    Devices& inner_;
    Shell& shell_;
};

}  // namespace tess

// SPDX-License-Identifier: GPL-3.0-or-later
// Sound effects and voice: one wave channel, once or looping.
#include "app/main_form.h"

namespace tess {

namespace {
constexpr int kAsync = 1;
constexpr int kAsyncLoop = 9;
}  // namespace

void MainForm::StopWave() {
    media_.wave(std::nullopt, kAsync);
}

void MainForm::SoundSE(const QString& name) {
    StopWave();
    media_.wave(fullName(name), kAsync);
}

void MainForm::SoundSELoop(const QString& name) {
    StopWave();
    media_.wave(fullName(name), kAsyncLoop);
}

}  // namespace tess

// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the whole story engine with a fuzzed "datafile": the real window on the
// offscreen platform with the media requests recorded, the advance button and the
// choices pressed until the story ends or a step limit. No crash, no hang.
#include "app/main_form.h"
#include "support/game_dir.h"
#include "support/recording_media.h"

#include <QApplication>
#include <cstdint>
#include <string>

namespace {
QApplication* app = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    tess::test::GameDir game;
    game.write("datafile", std::string(reinterpret_cast<const char*>(data), size));
    game.picture("data/001.jpg", QColor(10, 20, 30), {64, 48});
    tess::test::RecordingMedia media;
    tess::GameFolder folder(game.path());
    tess::MainForm form(folder, media);
    form.Timer1.stop();
    form.Timer2.stop();
    for (int i = 0; i < 3; ++i) form.Timer2_Timer();
    form.NewGameImage_Click();
    for (int step = 0; step < 200 && !form.Ended && !media.ended; ++step) {
        // Transitions are stepped to their end as the timer would.
        for (int t = 0; t < 40 && form.EffectKind != 0; ++t) form.Timer1_Timer();
        if (form.Timer3.isActive()) form.Timer3_Timer();
        if (!form.lblSel[0]->isHidden()) {
            form.lblSel_Click(step % 2);
        } else if (form.imgAhead->isEnabled() && !form.imgAhead->isHidden()) {
            form.imgAhead_Click();
        } else {
            break;
        }
    }
    media.requests.clear();
    return 0;
}

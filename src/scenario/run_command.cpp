// SPDX-License-Identifier: GPL-3.0-or-later
// The command dispatcher: one letter, one procedure, then read on or stop.
#include "app/main_form.h"
#include "scenario/command_text.h"

namespace tess {

MainForm::After MainForm::RunCommand(const QString& command) {
    const auto cmd = splitCommand(command);
    if (!cmd) return After::Stop;
    const QString& arg = cmd->argument;
    auto admittedBy = [](uint8_t flag) { return flag == 1; };

    switch (cmd->letter.unicode()) {
    case 'k':
        if (Timer3.isActive()) {
            Timer3.stop();
            return After::Continue;
        }
        return After::Stop;
    case 'l':
        if (Timer3.isActive()) return After::Stop;
        AVILoad(arg);
        Timer3.start();
        return After::Continue;
    case 'g':
        AVILoad(arg);
        return After::Continue;
    case 'a':
        media_.movieCommand(QStringLiteral("Close"));
        media_.movieCommand(QStringLiteral("stop"));
        EffectA(arg);
        return After::Continue;
    case 'b':
        EffectB(arg);
        return After::Continue;
    case 'c':
        media_.movieCommand(QStringLiteral("Close"));
        media_.movieCommand(QStringLiteral("stop"));
        CGLoad(arg);
        return After::Continue;
    case 'd':
        EffectC(arg);
        return After::Continue;
    case 'v':
        if (!admittedBy(VoiceFlag)) return After::Stop;
        SoundSE(arg);
        pageVoice_ = arg;
        return After::Continue;
    case 'n':
        if (!admittedBy(SEFlag)) return After::Stop;
        SoundSE(arg);
        return After::Continue;
    case 'r':
        if (!admittedBy(SEFlag)) return After::Stop;
        SoundSELoop(arg);
        return After::Continue;
    case 'x':
        if (!admittedBy(BGMFlag)) return After::Stop;
        SoundBGM(arg);
        return After::Continue;
    case 'y':
        // The looping start is the last thing this reading does, with music on or off.
        if (admittedBy(BGMFlag)) SoundBGMLoop(arg);
        return After::Stop;
    case 'j':
        // The jump reads the page after its label itself; here that is the next turn of
        // the reading loop.
        return JumpToLabel(arg) ? After::Continue : After::Stop;
    case 's':
        if (!SceneMode) ShowChoices();
        return After::Stop;
    case 'f':
        Finish(arg);
        return After::Continue;
    case 'p':
        SaveDeal(arg);
        return After::Continue;
    case 'h':
        if (SceneMode) {
            if (Check(arg)) return After::Stop;
            imgAhead->setShown(false);
        }
        return After::Continue;
    case 'E':
        LeaveStoryForTitle();
        return After::Stop;
    default:
        return After::Continue;
    }
}

// The end of the story and the end of a replayed scene leave the same way: the script is
// closed, all sound stops, and the title screen (with its theme) is the last thing done.
void MainForm::LeaveStoryForTitle() {
    imgAhead->setShown(false);
    ScenarioFile.reset();
    StopAllSound();
    CGMode = SceneMode = MusicMode = LoadMode = false;
    TitleMode = true;
    GameMode = false;
    ModeSelect();
}

}  // namespace tess

// SPDX-License-Identifier: GPL-3.0-or-later
// Steps back never change the story: for each script, every page stepped back to looks as
// it first did, loops movies as it did and holds the same save point, and reading on from
// it shows the same pages and asks the devices for the same things as the first time.
#include "comforts/comforts.h"
#include "platform/cp932.h"
#include "support/form_fixture.h"

#include <QTest>

namespace tess::test {
namespace {

struct Script {
    const char* name;
    QStringList lines;
    // How the reading starts: a new game, a load of save point 3, or scene 1 replayed.
    enum class Begin { NewGame, Load, Replay } begin = Begin::NewGame;
    bool soundsOn = true;
    // What the reader does after the start: ' ' reads on, '1' takes the first choice.
    const char* actions;
};

const Script kScripts[] = {
    {"loop mode without a movie, then .k",
     {".c 11", "one", ".", ".l movie\\loop.avi", ".c 12", "two: loop mode on, its movie closed", ".", ".k",
      "three: the loop ended and the story read on", ".", ".g movie\\once.avi", "four: a movie once", "."},
     Script::Begin::NewGame, true, "   "},
    {".g in loop mode loops",
     {".c 11", "one", ".", ".l movie\\a.avi", "two: a looping movie", ".", ".g movie\\b.avi",
      "three: another, looping too", ".", ".c 12", "four: a picture over it, loop mode on", ".", ".g movie\\c.avi",
      "five: this one loops as well", ".", ".k", "six", "."},
     Script::Begin::NewGame, true, "     "},
    {".l, then .x while music is open",
     {".c 11", ".l movie\\a.avi", "one: a looping movie", ".", "two: looping music", ".y bgm\\theme.mid",
      ".x bgm\\once.mid", "three: the music closed every device, the movie too", ".", ".c 12", "four", ".", ".k",
      "five", "."},
     Script::Begin::NewGame, true, "    "},
    {"sounds on",
     {".c 11", ".v voice\\one.wav", "one", ".", ".r se\\rain.wav", ".x bgm\\once.mid", "two: rain and music", ".",
      ".y bgm\\theme.mid", ".n se\\door.wav", "three", ".", "four", "."},
     Script::Begin::NewGame, true, "   "},
    {"sounds switched off",
     {".c 11", ".v voice\\one.wav", "one", ".", ".r se\\rain.wav", ".x bgm\\once.mid", "two: rain and music", ".",
      ".y bgm\\theme.mid", ".n se\\door.wav", "three", ".", "four", "."},
     Script::Begin::NewGame, false, "      "},
    {"transitions",
     {".c 11", "one", ".", ".b 12", "two: after a transition", ".", ".a 11", "three: another", ".", ".d 12", "four",
      "."},
     Script::Begin::NewGame, true, "   "},
    {"a scene replay",
     {".c 11", "before the scene", ".", ".h 1", ".c 12", ".l movie\\a.avi", "scene one", ".", ".b 11", "scene two",
      ".", ".k", "scene three", ".", ".h 2", "never shown", "."},
     Script::Begin::Replay, true, "  "},
    {"the end of a script without .E",
     {".c 11", "one", ".", ".r se\\rain.wav", "two, the last", "."},
     Script::Begin::NewGame, true, "   "},
    {"a load",
     {".c 11", "one", ".", ".p 3", ".c 12", "two", ".s", "yes", "はい", "no", "いいえ", "-", ".yes", ".r se\\rain.wav",
      "chose yes", ".", ".l movie\\a.avi", ".p 4", "three", ".", ".no", "chose no", "."},
     Script::Begin::Load, true, "1 "},
};

void PrintTo(const Script& s, std::ostream* out) { *out << s.name; }

std::string lines(const QStringList& requests) { return requests.join(QLatin1Char('\n')).toStdString(); }

// What the reader sees and what decides how the story goes on.
struct View {
    QImage screen;
    std::string state;  // the rest, as text for a readable failure
    int entry = -1;
};

class Rollback : public FormTest, public ::testing::WithParamInterface<Script> {
protected:
    void TearDown() override { comforts.reset(); }

    void begin(const Script& s) {
        game.picture("data/011.jpg", QColor(200, 0, 0));
        game.picture("data/012.jpg", QColor(0, 0, 200));
        game.picture("data/013.jpg", QColor(0, 200, 0));
        std::string bytes;
        for (const QString& l : s.lines) bytes += encodeCp932(l) + "\r\n";
        game.write("datafile", bytes);
        start();
        const uint8_t on = s.soundsOn ? 1 : 0;
        form->SEFlag = form->VoiceFlag = form->BGMFlag = on;
        toTitle();
        comforts = std::make_unique<tess::Comforts>(*form, AutoTiming{1500, 60}, &read);
        comforts->setSkipAll(false);
        switch (s.begin) {
        case Script::Begin::NewGame: form->NewGameImage_Click(); break;
        case Script::Begin::Load:
            form->NewGameImage_Click();
            form->SavePoint = 3;
            form->SaveSlot(1);
            form->LoadSlot(1);
            break;
        case Script::Begin::Replay:
            form->SceneMarker = 1;
            form->StartSceneReplay();
            break;
        }
        finishTransition();
    }

    void act(char a) { QTest::keyClick(form.get(), a == '1' ? Qt::Key_1 : Qt::Key_Space); }
    void stepBack() { QTest::keyClick(form.get(), Qt::Key_PageUp); }
    void finishTransition() {
        for (int i = 0; i < 100 && form->EffectKind != 0; ++i) form->Timer1_Timer();
    }

    // With `once` false, a movie played once (outside loop mode) is left out: a step back
    // does not play it again, as it does not play a sound again.
    View view(bool once = true) const {
        const MediaState& d = form->devicesHold();
        const bool loop = form->Timer3.isActive();
        View v;
        v.screen = form->Client->grab().toImage();
        v.state = QStringLiteral("text=[%1] loop=%2 savePoint=%3 midiOpen=%4 music=[%5 %6 %7] wave=[%8] movie=[%9]")
                      .arg(form->Label1->text(), QString::number(loop), QString::number(form->SavePoint),
                           QString::number(form->MidiOpen), d.musicFile, QString::number(d.musicPlaying),
                           QString::number(d.musicFromStart), d.waveLoop, loop || once ? d.movieFile : QString())
                      .toStdString();
        v.entry = comforts->backlog().current();
        return v;
    }
    static void expectSame(const View& got, const View& want) {
        EXPECT_EQ(got.state, want.state);
        EXPECT_TRUE(got.screen == want.screen) << "the screen differs";
    }

    ReadRecord read;
    std::unique_ptr<tess::Comforts> comforts;
};

TEST_P(Rollback, AStepBackAndReadingOnGoTheWayTheyWentTheFirstTime) {
    const Script& s = GetParam();
    begin(s);
    // The first pass: what each step shows and asks for.
    const int steps = int(std::strlen(s.actions));
    std::vector<View> first{view()}, firstStepBack{view(false)};
    std::vector<QStringList> asked{{}};
    for (int i = 0; i < steps; ++i) {
        media.requests.clear();
        act(s.actions[i]);
        finishTransition();
        asked.push_back(media.requests);
        first.push_back(view());
        firstStepBack.push_back(view(false));
    }
    auto stepWith = [&](int entry) {
        for (int i = steps; i >= 0; --i)
            if (first[std::size_t(i)].entry == entry) return i;
        return -1;
    };

    for (int back = 1; back <= steps; ++back) {
        SCOPED_TRACE(testing::Message() << back << " back");
        for (int i = 0; i < back; ++i) stepBack();
        const int at = stepWith(comforts->backlog().current());
        ASSERT_GE(at, 0);
        {
            SCOPED_TRACE(testing::Message() << "stepped back to step " << at);
            expectSame(view(false), firstStepBack[std::size_t(at)]);
        }
        for (int on = at + 1; on <= steps; ++on) {
            SCOPED_TRACE(testing::Message() << "read on to step " << on);
            media.requests.clear();
            act(s.actions[on - 1]);
            if (form->EffectKind != 0) {
                // A step back while the transition runs: the page before, as it was.
                stepBack();
                expectSame(view(false), firstStepBack[std::size_t(on - 1)]);
                media.requests.clear();
                act(s.actions[on - 1]);
            }
            finishTransition();
            EXPECT_EQ(lines(media.requests), lines(asked[std::size_t(on)]));
            expectSame(view(false), firstStepBack[std::size_t(on)]);
        }
        expectSame(view(), first.back());
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, Rollback, ::testing::ValuesIn(kScripts), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

}  // namespace
}  // namespace tess::test

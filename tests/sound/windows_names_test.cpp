// SPDX-License-Identifier: GPL-3.0-or-later
// A script written for Windows may end a file name with blanks or periods, which Windows
// ignores: the sound, the music and the movie play all the same, while the requests keep
// the name exactly as the script wrote it.
#include "platform/audio/audio_fixtures.h"
#include "platform/real_media.h"
#include "platform/video/movie_control.h"
#include "support/form_fixture.h"
#include "support/movies.h"

namespace tess::test {
namespace {

// Keeps each request in the recording seam's one-line form and passes it to the real
// media layer.
class Relay : public RecordingMedia {
public:
    explicit Relay(Devices& inner) : inner_(inner) {}
    QString mciSend(const QString& c) override {
        RecordingMedia::mciSend(c);
        return inner_.mciSend(c);
    }
    void wave(const std::optional<QString>& p, int f) override {
        RecordingMedia::wave(p, f);
        inner_.wave(p, f);
    }
    void movieCommand(const QString& w) override {
        RecordingMedia::movieCommand(w);
        inner_.movieCommand(w);
    }
    void movieSet(const QString& p, const QString& v) override {
        RecordingMedia::movieSet(p, v);
        inner_.movieSet(p, v);
    }
    int movieMode() override { return inner_.movieMode(); }
    void addDisplayWindow(const QString& h, MovieDisplay* d) override { inner_.addDisplayWindow(h, d); }
    void setMusicEndedHandler(std::function<void()> h) override { inner_.setMusicEndedHandler(std::move(h)); }

private:
    Devices& inner_;
};

TEST(WindowsNames, TrailingBlanksAndPeriodsStillPlayWithTheRequestsAsWritten) {
    GameDir game;
    testing::writeSineWave(game.path() / "se" / "door.wav", 22050, 1, 16, 0.1);  // 4410 frames at 0.5
    testing::writeSustainedNoteMidi(game.path() / "midi" / "a.mid", testing::kMidiTicksPerSecond * 4);
    writeMovie(game.path() / "avi" / "op.avi", {.frames = 30});
    game.write("state.dat", " 1 \r\n 1 \r\n 1 \r\n");
    game.script({QStringLiteral("one"), QStringLiteral(".k"), QStringLiteral(".n se\\door.wav "),
                 QStringLiteral("two"), QStringLiteral(".k"), QStringLiteral(".x MIDI\\a.mid  "),
                 QStringLiteral("three"), QStringLiteral(".k"), QStringLiteral(".g avi.\\op.avi. "),
                 QStringLiteral("four"), QStringLiteral(".k")});

    GameFolder folder(game.path());
    RealMedia sound(folder, RealMediaOptions{testing::testSoundFont(), false});
    Relay relay(sound);
    MainForm form(folder, relay);
    form.Timer1.stop();
    form.Timer2.stop();
    for (int i = 0; i < 3; ++i) form.Timer2_Timer();
    form.NewGameImage_Click();
    sound.settle();
    std::vector<float> out(20000 * 2);
    sound.pull(out.data(), 20000);  // whatever the title left behind dies away
    const QString prefix = folder.prefix();

    relay.requests.clear();
    form.imgAhead_Click();
    EXPECT_EQ(relay.only("wave"), (QStringList{"wave (null) 1", "wave " + prefix + "\\se\\door.wav  1"}));
    sound.settle();
    for (int at = 0; at < 20000; at += 256) sound.pull(out.data() + at * 2, std::min(256, 20000 - at));
    // The door itself: its level and length, not the alert that stands in for a missing file.
    EXPECT_NEAR(testing::peak(out, 0, 4000), 0.5f, 0.03);
    EXPECT_EQ(testing::peak(out, 4500, 20000), 0.0f);

    relay.requests.clear();
    form.imgAhead_Click();
    EXPECT_TRUE(relay.only("mci Open").contains("mci Open \"" + prefix + "\\MIDI\\a.mid  \" alias MIDI1"));
    EXPECT_EQ(sound.mciSend(QStringLiteral("Status MIDI1 mode")), QStringLiteral("playing"));

    relay.requests.clear();
    form.imgAhead_Click();
    EXPECT_TRUE(relay.only("movie").contains("movie FileName=" + prefix + "\\avi.\\op.avi. "));
    EXPECT_EQ(sound.movieMode(), video::kModePlaying);
    EXPECT_EQ(form.Label1->text(), QStringLiteral("four\r\n"));
}

}  // namespace
}  // namespace tess::test

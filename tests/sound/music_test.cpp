// SPDX-License-Identifier: GPL-3.0-or-later
// Background music as the form drives it: the exact MCI strings of every start and stop,
// and the looping watch, first against the recording seam, then against the real sound
// layer rendering into a buffer.
#include "platform/audio/audio_fixtures.h"
#include "platform/real_media.h"
#include "support/form_fixture.h"

#include <QCoreApplication>

namespace tess::test {
namespace {

class Music : public FormTest {
protected:
    QString open(const char* name) const {
        return QStringLiteral("mci Open \"") + folder->prefix() + QLatin1Char('\\') + QString::fromUtf8(name) +
               QStringLiteral("\" alias MIDI1");
    }
};

TEST_F(Music, OnceBeforeAnyLoopOnlyClosesTheAlias) {
    start();
    form->SoundBGM(QStringLiteral("midi\\a.mid"));
    EXPECT_EQ(media.requests, (QStringList{"mci Close MIDI1", open("midi\\a.mid"), "mci Play MIDI1"}));
    EXPECT_FALSE(form->MidiOpen);
    // No watch yet: an end passes unanswered.
    media.statusReply = QStringLiteral("stopped");
    media.requests.clear();
    media.musicEnded();
    EXPECT_TRUE(media.requests.isEmpty());
}

TEST_F(Music, TheWatchRestartsOnlyAStoppedPiece) {
    start();
    toTitle();
    const QStringList replies[] = {{"stopped"}, {"STOPPED"}, {"Stopped."}, {"playing"}, {""}, {"stop"}};
    const bool restarts[] = {true, true, true, false, false, false};
    for (size_t i = 0; i < std::size(replies); ++i) {
        media.statusReply = replies[i][0];
        media.requests.clear();
        media.musicEnded();
        QStringList want{"mci Status MIDI1 mode"};
        if (restarts[i]) want << "mci Play MIDI1 from 0 notify";
        EXPECT_EQ(media.requests, want) << replies[i][0].toStdString();
    }
}

TEST_F(Music, StopsAndTheTitleTheme) {
    start();
    form->StopAllSound();  // nothing open yet: only the wave stop
    EXPECT_EQ(media.requests, QStringList{"wave (null) 1"});
    toTitle();
    media.requests.clear();
    form->StopAllSound();
    EXPECT_EQ(media.requests, (QStringList{"wave (null) 1", "mci Stop MIDI1", "mci Close MIDI1"}));
    EXPECT_TRUE(form->MidiOpen);  // stays set for the rest of the run
    media.requests.clear();
    form->MciSend(QStringLiteral("Stop MIDI1"));
    media.statusReply = QStringLiteral("playing");
    EXPECT_EQ(form->MciSend(QStringLiteral("STATUS MIDI1 mode")), QStringLiteral("playing"));
    EXPECT_EQ(form->MciSend(QStringLiteral("Stop MIDI1")), QString());
}

// Passes every device request to the real sound layer and keeps the MCI strings.
class Spy : public Media {
public:
    explicit Spy(Devices& inner) : inner_(inner) {}
    QStringList mci;
    QString mciSend(const QString& c) override {
        mci << c;
        return inner_.mciSend(c);
    }
    void wave(const std::optional<QString>& p, int f) override { inner_.wave(p, f); }
    void movieCommand(const QString& w) override { inner_.movieCommand(w); }
    void movieSet(const QString& p, const QString& v) override { inner_.movieSet(p, v); }
    int movieMode() override { return inner_.movieMode(); }
    void setMusicEndedHandler(std::function<void()> h) override { inner_.setMusicEndedHandler(std::move(h)); }
    void messageBox(const QString&, const QString&) override {}
    void beep() override {}
    void endProgram() override {}

private:
    Devices& inner_;
};

// Brings a window on the real sound layer to its title screen, the theme loaded.
void toTitleWithTheme(MainForm& form, RealMedia& sound) {
    form.Timer1.stop();
    form.Timer2.stop();
    for (int i = 0; i < 3; ++i) form.Timer2_Timer();
    sound.settle();
}

// The real sound layer without a device: the title theme is a quarter-second note and the
// form's watch restarts it each time the rendering reaches its end.
TEST(MusicLoop, TheTitleThemeRepeatsThroughTheFormsWatch) {
    GameDir game;
    testing::writeSustainedNoteMidi(game.path() / "midi" / "Talmoのテーマ.mid", testing::kMidiTicksPerSecond / 4);
    GameFolder folder(game.path());
    RealMedia sound(folder, RealMediaOptions{testing::testSoundFont(), false});
    Spy spy(sound);
    MainForm form(folder, spy);
    toTitleWithTheme(form, sound);

    constexpr int kChunk = 256;
    std::vector<float> buf(kChunk * 2);
    spy.mci.clear();
    for (int pulled = 0; pulled < 44100; pulled += kChunk) {  // one second: four passes
        sound.pull(buf.data(), kChunk);
        // The end arrives as one event on the UI thread, between the form's handlers.
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(sound.mciSend(QStringLiteral("Status MIDI1 mode")), QStringLiteral("playing")) << pulled;
    }
    EXPECT_EQ(spy.mci.count(QStringLiteral("Status MIDI1 mode")), 3);
    EXPECT_EQ(spy.mci.count(QStringLiteral("Play MIDI1 from 0 notify")), 3);

    // Stopped music is not restarted.
    form.StopMusic();
    spy.mci.clear();
    for (int i = 0; i < 100; ++i) {
        sound.pull(buf.data(), kChunk);
        QCoreApplication::sendPostedEvents();
    }
    EXPECT_TRUE(spy.mci.isEmpty());
    EXPECT_EQ(sound.mciSend(QStringLiteral("Status MIDI1 mode")), QString());
}

// The media outlive the window (the program builds them first): once the window is
// destroyed, no end of a piece may reach it.
TEST_F(Music, TheWindowTakesBackItsEndHandlerWhenDestroyed) {
    start();
    toTitle();
    ASSERT_TRUE(media.musicEnded);
    form.reset();
    EXPECT_FALSE(media.musicEnded);
}

TEST(MusicLoop, AnEndPostedForAWindowDestroyedMeanwhileReachesNothing) {
    GameDir game;
    testing::writeSustainedNoteMidi(game.path() / "midi" / "Talmoのテーマ.mid", testing::kMidiTicksPerSecond / 4);
    GameFolder folder(game.path());
    RealMedia sound(folder, RealMediaOptions{testing::testSoundFont(), false});
    Spy spy(sound);
    {
        MainForm form(folder, spy);
        toTitleWithTheme(form, sound);
        std::vector<float> buf(44100 / 2 * 2);
        sound.pull(buf.data(), 44100 / 2);  // past the end: the end event waits in the queue
    }
    spy.mci.clear();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(spy.mci.isEmpty());
    EXPECT_EQ(sound.mciSend(QStringLiteral("Status MIDI1 mode")), QStringLiteral("stopped"));
}

}  // namespace
}  // namespace tess::test

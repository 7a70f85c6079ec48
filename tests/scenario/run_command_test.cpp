// SPDX-License-Identifier: GPL-3.0-or-later
// Every command letter: whether it runs, what it asks of the outside world, and whether
// the reading goes on.
#include "support/form_fixture.h"

namespace tess::test {
namespace {

class Commands : public FormTest {
protected:
    // Runs one command between a page "before" and a page "after".
    void runOne(const QString& command, uint8_t flags = 1) {
        // The page "before" waits at its ".k"; the first click runs the command, and only if it
        // lets reading go on does "after" show.
        game.script({QStringLiteral("before"), QStringLiteral(".k"), command, QStringLiteral("after"), QStringLiteral(".k")});
        game.picture("data/012.jpg", QColor(30, 140, 220));
        game.picture("data/005.jpg", QColor(200, 140, 20));
        game.picture("data/006.jpg", QColor(20, 140, 20));
        game.picture("data/013.jpg", QColor(120, 40, 220));
        // Sets all three sound settings to the same value, so one argument turns every sound kind
        // on or off together.
        game.write("state.dat", formatFlags(flags));
        startStory();
        // Drops what the startup and the first page asked for, so a test sees only the requests of
        // the command itself.
        media.requests.clear();
        form->imgAhead_Click();
    }
    static std::string formatFlags(uint8_t v) {
        // For v = 1 each line is " 1 \r\n" (five bytes), so the file is that line three times.
        const std::string line = " " + std::to_string(v) + " \r\n";
        return line + line + line;
    }
    // Label text carries the script's line ending; a match means reading passed the command
    // without stopping.
    bool continued() const { return page() == QStringLiteral("after\r\n"); }
    // Joins the game folder's prefix and a script-relative name with a backslash, as the requests
    // spell paths.
    QString path(const char* name) const { return folder->prefix() + QLatin1Char('\\') + QString::fromUtf8(name); }
};

TEST_F(Commands, ContinueOrStopForEachLetter) {
    struct Row {
        const char* command;
        uint8_t flags;
        bool continues;
    } rows[] = {
        {".k", 1, false},  {".g avi\\a.avi", 1, true}, {".l avi\\a.avi", 1, true}, {".b 5", 1, true},
        {".c 12", 1, true}, {".d 5", 1, true},         {".a 5", 1, true},          {".v v.wav", 1, true},
        {".v v.wav", 0, false}, {".v v.wav", 2, false}, {".n se.wav", 1, true},    {".n se.wav", 0, false},
        {".r se.wav", 1, true}, {".r se.wav", 0, false}, {".x m.mid", 1, true},    {".x m.mid", 0, false},
        {".y m.mid", 1, false}, {".y m.mid", 0, false}, {".f 1", 1, true},         {".p 3", 1, true},
        {".h 1", 1, true},     {".K", 1, true},         {".e", 1, true},           {".*label", 1, true},
        {".", 1, false},       {".s", 1, false},
    };
    for (const Row& r : rows) {
        // The ".s" row stays in the table as a record of its answer but is not run here.
        if (QString::fromUtf8(r.command) == QLatin1String(".s")) continue;  // covered with choices
        runOne(QString::fromUtf8(r.command), r.flags);
        // Sound rows show the settings at work: with flag 0 (and for ".v" also 2) the command does
        // not read on, while ".y" stops either way.
        EXPECT_EQ(continued(), r.continues) << r.command << " flags " << int(r.flags);
        EXPECT_FALSE(media.ended) << r.command;
    }
}

TEST_F(Commands, SoundRequestsAreExact) {
    runOne(QStringLiteral(".n se\\door.wav"));
    // Each sound first stops the current wave with a null path; ".r" asks for flag 9, the one-shot
    // sounds for 1.
    EXPECT_EQ(media.requests, (QStringList{"wave (null) 1", "wave " + path("se\\door.wav") + " 1"}));
    runOne(QStringLiteral(".r se\\loop.wav"));
    EXPECT_EQ(media.requests, (QStringList{"wave (null) 1", "wave " + path("se\\loop.wav") + " 9"}));
    runOne(QStringLiteral(".v voice\\a 1.wav"));
    EXPECT_EQ(media.requests, (QStringList{"wave (null) 1", "wave " + path("voice\\a 1.wav") + " 1"}));
    runOne(QStringLiteral(".n se\\door.wav"), 0);
    // With sound off the command sends nothing at all, not even the stop.
    EXPECT_TRUE(media.requests.isEmpty());

    // The title theme is open after the startup sequence: ".x" closes everything first.
    runOne(QStringLiteral(".x midi\\umi.mid"));
    EXPECT_EQ(media.requests, (QStringList{"mci Stop MIDI1", "mci Close MIDI1", "mci Close all",
                                           "mci Open \"" + path("midi\\umi.mid") + "\" alias MIDI1", "mci Play MIDI1"}));
    // ".y" leaves out "Close all" and plays with "from 0 notify", so the end of the piece comes
    // back to the form.
    runOne(QStringLiteral(".y midi\\a b.mid"));
    EXPECT_EQ(media.requests, (QStringList{"mci Stop MIDI1", "mci Close MIDI1",
                                           "mci Open \"" + path("midi\\a b.mid") + "\" alias MIDI1",
                                           "mci Play MIDI1 from 0 notify"}));
}

TEST_F(Commands, PictureCommandsCloseTheMovieFirst) {
    runOne(QStringLiteral(".c 12"));
    // The movie control is closed and stopped before the picture is drawn.
    EXPECT_EQ(media.requests, (QStringList{"movie Close", "movie stop"}));
    EXPECT_TRUE(near(shown(), QColor(30, 140, 220)));
    runOne(QStringLiteral(".a 12"));
    // Only the first two requests are checked for ".a", since what follows depends on the
    // argument.
    EXPECT_EQ(media.requests.mid(0, 2), (QStringList{"movie Close", "movie stop"}));
}

TEST_F(Commands, LoopingMovieTimerDecidesKAndL) {
    game.script({QStringLiteral(".l avi\\a.avi"), QStringLiteral("one"), QStringLiteral(".l avi\\b.avi"),
                 QStringLiteral("two"), QStringLiteral(".k"), QStringLiteral("three"), QStringLiteral(".k"),
                 QStringLiteral("four"), QStringLiteral(".k")});
    startStory();
    EXPECT_TRUE(form->Timer3.isActive());
    EXPECT_EQ(page(), QStringLiteral("one\r\n"));  // the second ".l" is ignored and ends the page
    form->imgAhead_Click();
    // ".k" with the loop on stops it and reads on at once.
    EXPECT_EQ(page(), QStringLiteral("three\r\n"));
    EXPECT_FALSE(form->Timer3.isActive());
    form->imgAhead_Click();
    // The second ".k" finds no loop to stop and waits as usual.
    EXPECT_EQ(page(), QStringLiteral("four\r\n"));
}

TEST_F(Commands, EndOfStoryReturnsToTheTitle) {
    game.script({QStringLiteral("last page"), QStringLiteral(".k"), QStringLiteral(".E"), QStringLiteral("never")});
    startStory();
    media.requests.clear();
    form->imgAhead_Click();
    EXPECT_TRUE(form->TitleMode);
    EXPECT_FALSE(form->GameMode);
    EXPECT_TRUE(form->imgAhead->isHidden());
    EXPECT_FALSE(form->ScenarioFile);
    // Sound and music are stopped before the title screen is set up; the last request starts the
    // music that ends with a notify.
    EXPECT_EQ(media.requests.mid(0, 3), (QStringList{"wave (null) 1", "mci Stop MIDI1", "mci Close MIDI1"}));
    EXPECT_EQ(media.requests.last(), QStringLiteral("mci Play MIDI1 from 0 notify"));
    EXPECT_TRUE(form->SystemMenu->isEnabled());
    EXPECT_FALSE(form->NewGameImage->isHidden());
}

TEST_F(Commands, SceneMarkersEndAReplayAtTheNextMarker) {
    game.script({QStringLiteral(".h 3"), QStringLiteral("in the scene"), QStringLiteral(".k"), QStringLiteral(".h 5"),
                 QStringLiteral("still"), QStringLiteral(".k"), QStringLiteral(".h 04"), QStringLiteral("after")});
    startStory();
    EXPECT_EQ(page(), QStringLiteral("in the scene\r\n"));  // outside a replay markers are passed over
    // Pretends a replay of scene 3 is under way, as the scene room would set it.
    form->SceneMode = true;
    form->SceneMarker = 3;
    form->imgAhead_Click();
    EXPECT_EQ(page(), QStringLiteral("still\r\n"));
    EXPECT_TRUE(form->imgAhead->isHidden());  // another marker hides the advance button
    form->imgAhead_Click();
    EXPECT_TRUE(form->TitleMode);  // "04" is marker 4 as a number
    EXPECT_FALSE(form->SceneMode);
    EXPECT_NE(page(), QStringLiteral("after\r\n"));
}

TEST_F(Commands, BadArgumentsEndInTheFileError) {
    // Zero, 251, letters and a missing number are rejected for ".c"; ".c 14" is well formed but
    // names a picture that runOne never writes.
    for (const char* cmd : {".c 0", ".c 251", ".c abc", ".c", ".f 0", ".f 5", ".p x", ".p 40000", ".c 14"}) {
        runOne(QString::fromUtf8(cmd));
        // Exactly one message box per bad command, then the program ends.
        ASSERT_EQ(media.only("msgbox").size(), 1) << cmd;
        EXPECT_TRUE(media.only("msgbox")[0].startsWith(QStringLiteral("msgbox ファイルエラー "))) << cmd;
        EXPECT_EQ(media.requests.last(), QStringLiteral("end")) << cmd;
        EXPECT_TRUE(form->Ended) << cmd;
    }
    runOne(QStringLiteral(".c 14"));
    // A missing picture names the file, zero-padded to three digits.
    EXPECT_TRUE(media.only("msgbox")[0].contains(QStringLiteral("014.jpg")));
    runOne(QStringLiteral(".f 5"));
    // A bad argument quotes the whole command line.
    EXPECT_TRUE(media.only("msgbox")[0].contains(QStringLiteral(".f 5")));
}

}  // namespace
}  // namespace tess::test

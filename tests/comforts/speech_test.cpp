// SPDX-License-Identifier: GPL-3.0-or-later
// Reading aloud through a private speech-dispatcher of the test's own, driven through
// the real client library. Its one output module writes what it is given (language and
// text) to a file instead of speaking; a text with "slow" in it then takes two seconds
// and writes "done|" with the text at its end, so a later request is seen to cut it off.
#include "comforts/comforts.h"
#include "support/form_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

namespace tess::test {
namespace {

class PrivateSpeechService {
public:
    PrivateSpeechService() {
        const QString conf = dir.filePath(QStringLiteral("conf"));
        QDir().mkpath(conf + QStringLiteral("/modules"));
        QDir().mkpath(dir.filePath(QStringLiteral("home")));
        QDir().mkpath(dir.filePath(QStringLiteral("log")));
        write(QStringLiteral("home/.libao"), "default_driver=null\n");  // no sound device needed
        write(QStringLiteral("conf/speechd.conf"),
              "LogLevel 3\nAudioOutputMethod \"libao\"\nDefaultLanguage \"en\"\n"
              "AddModule \"recorder\" \"sd_generic\" \"recorder.conf\"\nDefaultModule recorder\n");
        write(QStringLiteral("conf/modules/recorder.conf"),
              // (The module puts the text and the language in only once each.)
              ("GenericExecuteSynth \"d='$DATA'; l='$LANGUAGE'; echo $l'|'$d >> " + said().toStdString() +
               "; case $d in *slow*) sleep 2; echo done'|'$d >> " + said().toStdString() + ";; esac" +
               "\"\nGenericLanguage \"ja\" \"ja\" \"utf-8\"\nGenericLanguage \"en\" \"en\" \"utf-8\"\n"
               "AddVoice \"ja\" \"FEMALE1\" \"ja\"\nAddVoice \"en\" \"MALE1\" \"en\"\n")
                  .c_str());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        server.setProcessEnvironment(env);
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(QStringLiteral("speech-dispatcher"),
                     {QStringLiteral("-s"), QStringLiteral("-C"), conf, QStringLiteral("-c"), QStringLiteral("unix_socket"),
                      QStringLiteral("-S"), socket(), QStringLiteral("-t"), QStringLiteral("0"), QStringLiteral("-L"),
                      dir.filePath(QStringLiteral("log")), QStringLiteral("-m"),
                      QStringLiteral("/usr/lib/speech-dispatcher-modules")});
        QElapsedTimer waited;
        waited.start();
        while (!std::filesystem::exists(socket().toStdString()) && waited.elapsed() < 10'000)
            server.waitForFinished(50);
        qputenv("SPEECHD_ADDRESS", ("unix_socket:" + socket()).toUtf8());
    }
    ~PrivateSpeechService() {
        qunsetenv("SPEECHD_ADDRESS");
        server.kill();
        server.waitForFinished();
    }
    bool up() const { return server.state() == QProcess::Running && std::filesystem::exists(socket().toStdString()); }
    QString said() const { return dir.filePath(QStringLiteral("said.txt")); }
    QString socket() const { return dir.filePath(QStringLiteral("speechd.sock")); }
    // What has been said, waiting (up to ten seconds) until the last line is `last`.
    QStringList heardUntil(const QString& last) {
        QElapsedTimer waited;
        waited.start();
        QStringList lines;
        do {
            QFile f(said());
            if (f.open(QIODevice::ReadOnly)) lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (!lines.isEmpty() && lines.last() == last) break;
            QCoreApplication::processEvents();
            server.waitForFinished(20);
        } while (waited.elapsed() < 10'000);
        QFile::remove(said());
        return lines;
    }

private:
    void write(const QString& name, const char* text) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
    QTemporaryDir dir;
    QProcess server;
};

class ReadAloud : public FormTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        game.script({
            QStringLiteral("一ページ目"), QStringLiteral("."),
            QStringLiteral(".v voice\\two.wav"), QStringLiteral("二ページ目、声つき"), QStringLiteral("."),
            QStringLiteral("slow 三ページ目"), QStringLiteral("."),
            QStringLiteral("四ページ目"), QStringLiteral("."),
            QStringLiteral(".s"), QStringLiteral("Skip"), QStringLiteral("はい"), QStringLiteral("Skip"),
            QStringLiteral("いいえ"), QStringLiteral("-"),
            QStringLiteral("おわり"), QStringLiteral("."),
        });
    }
    void TearDown() override { comforts.reset(); }
    void startWithComforts() {
        start();
        form->VoiceFlag = 1;
        for (int i = 0; i < 3; ++i) form->Timer2_Timer();
        comforts = std::make_unique<tess::Comforts>(*form, AutoTiming{});
        form->NewGameImage_Click();
    }
    void key(Qt::Key k) { QTest::keyClick(form.get(), k); }

    QTemporaryDir config;
    std::unique_ptr<tess::Comforts> comforts;
};

TEST_F(ReadAloud, EachPageAndChoiceOnceInJapaneseAfterTheVoiceNeverWhileSkipping) {
    PrivateSpeechService service;
    ASSERT_TRUE(service.up()) << "speech-dispatcher did not start";
    const QString ja = QStringLiteral("ja|");
    // Each step, then what the service is given after it, exactly (waiting for its last
    // line; a step that should give nothing is proved so by the next step's lines).
    struct Step {
        std::function<void()> action;
        QStringList heard;
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"V reads the page on screen, then each new page, each once",
         {{[this] { key(Qt::Key_V); }, {ja + QStringLiteral("一ページ目")}},
          {[this] { comforts->setClipboardMode(true); }, {}},  // told again: not said again
          {[this] { key(Qt::Key_Space); }, {ja + QStringLiteral("二ページ目、声つき")}}}},
        {"a page's own voice is heard first",
         {{[this] { key(Qt::Key_V); }, {ja + QStringLiteral("一ページ目")}},
          {[this] {
               media.voice = true;  // the voice the next page plays
               key(Qt::Key_Space);
               comforts->speechTick();
           },
           {}},
          {[this] {
               media.voice = false;
               comforts->speechTick();
           },
           {ja + QStringLiteral("二ページ目、声つき")}}}},
        {"an advance cuts off the page before",
         {{[this] {
               key(Qt::Key_Space);
               key(Qt::Key_Space);
               key(Qt::Key_V);
           },
           {ja + QStringLiteral("slow 三ページ目")}},
          {[this] { key(Qt::Key_Space); }, {ja + QStringLiteral("四ページ目")}},
          {[this] { key(Qt::Key_PageUp); },
           {ja + QStringLiteral("slow 三ページ目"), QStringLiteral("done|slow 三ページ目")}}}},
        {"nothing while skipping; where it stops (the choice) is said",
         {{[this] { key(Qt::Key_V); }, {ja + QStringLiteral("一ページ目")}},
          {[this] {
               comforts->setSkipAll(true);
               QTest::keyPress(form.get(), Qt::Key_Control, Qt::ControlModifier);
               for (int i = 0; i < 8 && comforts->skipping(); ++i) comforts->skipTick();
               QTest::keyRelease(form.get(), Qt::Key_Control);
           },
           {ja + QStringLiteral("選択肢。はい。いいえ")}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startWithComforts();
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            c.steps[i].action();
            if (c.steps[i].heard.isEmpty()) continue;
            const QStringList heard = service.heardUntil(c.steps[i].heard.last());
            EXPECT_EQ(heard, c.steps[i].heard) << heard.join(QLatin1Char('/')).toStdString();
        }
        comforts->setSpeakMode(false);
    }
}

// Without a speech service, V says so once and stays off.
TEST_F(ReadAloud, WithoutAServiceItSaysSoAndStaysOff) {
    qputenv("SPEECHD_ADDRESS", "unix_socket:/nonexistent/speechd.sock");
    startWithComforts();
    key(Qt::Key_V);
    EXPECT_FALSE(comforts->speakMode());
    ASSERT_NE(comforts->notice().label(), nullptr);
    EXPECT_TRUE(comforts->notice().label()->text().startsWith(QStringLiteral("読み上げは使えません")));
    qunsetenv("SPEECHD_ADDRESS");
}

}  // namespace
}  // namespace tess::test

// SPDX-License-Identifier: GPL-3.0-or-later
// Reading aloud through a private speech-dispatcher of the test's own, driven through
// the real client library. Its one output module writes what it is given (language and
// text) to a file instead of speaking; a text with "slow" in it then takes two seconds
// and writes "done|" with the text at its end, so a later request is seen to cut it off.
#include "comforts/comforts.h"
#include "comforts/settings_window.h"
#include "support/form_fixture.h"
#include "support/translation_of.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

// A speech socket of the test's own. Alone, it accepts and never answers; before a real
// service (`upstream`), it passes what the client says on at once and holds the
// service's answers back until released. Either way it gives up by itself after a
// generous while (closing, or letting the answers through), so that a client that waits
// for it is seen to have waited rather than hang the test.
class HeldSocket {
public:
    static constexpr int kGiveUpMs = 8'000;

    explicit HeldSocket(const QString& path, const QString& upstream = {}) : upstream_(QFile::encodeName(upstream)) {
        listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = addressOf(QFile::encodeName(path));
        EXPECT_EQ(::bind(listen_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(listen_, 8), 0);
        EXPECT_EQ(::pipe2(wake_, O_CLOEXEC), 0);
        thread_ = std::thread([this] { run(); });
    }
    ~HeldSocket() {
        stop_ = true;
        poke();
        thread_.join();
        for (int fd : {listen_, wake_[0], wake_[1]}) ::close(fd);
    }
    void release() {
        released_ = true;
        poke();
    }
    // The client was sent an answer, or let go of.
    bool answered() const { return answered_; }

private:
    struct Link {
        int client = -1;
        int service = -1;
        QByteArray held;
        QElapsedTimer since;
    };
    static sockaddr_un addressOf(const QByteArray& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        return address;
    }
    void poke() { (void)!::write(wake_[1], "x", 1); }
    static QByteArray readFrom(int fd) {
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        return n > 0 ? QByteArray(buffer, int(n)) : QByteArray();
    }
    void run() {
        std::vector<Link> links;
        while (!stop_) {
            std::vector<pollfd> fds{{listen_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            for (const Link& l : links) {
                fds.push_back({l.client, POLLIN, 0});
                fds.push_back({l.service, short(l.service >= 0 ? POLLIN : 0), 0});
            }
            ::poll(fds.data(), fds.size(), 100);
            if (fds[1].revents) readFrom(wake_[0]);
            if (fds[0].revents) {
                Link l;
                l.client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
                if (!upstream_.isEmpty()) {
                    l.service = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                    const sockaddr_un address = addressOf(upstream_);
                    ::connect(l.service, reinterpret_cast<const sockaddr*>(&address), sizeof address);
                }
                l.since.start();
                links.push_back(std::move(l));
                continue;
            }
            for (std::size_t i = 0; i < links.size(); ++i) {
                Link& l = links[i];
                bool gone = false;
                if (fds[2 + 2 * i].revents) {
                    const QByteArray said = readFrom(l.client);
                    if (said.isEmpty()) gone = true;
                    else if (l.service >= 0) (void)!::write(l.service, said.constData(), std::size_t(said.size()));
                }
                if (l.service >= 0 && fds[3 + 2 * i].revents) l.held += readFrom(l.service);
                const bool givenUp = l.since.elapsed() > kGiveUpMs;
                if (l.service < 0 && givenUp) gone = true;
                if (l.service >= 0 && (released_ || givenUp) && !l.held.isEmpty()) {
                    (void)!::write(l.client, l.held.constData(), std::size_t(l.held.size()));
                    l.held.clear();
                    answered_ = true;
                }
                if (gone) {
                    answered_ = answered_ || givenUp;
                    ::close(l.client);
                    if (l.service >= 0) ::close(l.service);
                    l.client = -1;
                }
            }
            std::erase_if(links, [](const Link& l) { return l.client < 0; });
        }
        for (const Link& l : links) {
            ::close(l.client);
            if (l.service >= 0) ::close(l.service);
        }
    }

    QByteArray upstream_;
    int listen_ = -1;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stop_{false}, released_{false}, answered_{false};
    std::thread thread_;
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
        comforts.reset();  // they belong to the form that goes now
        start();
        form->VoiceFlag = 1;
        for (int i = 0; i < 3; ++i) form->Timer2_Timer();
        comforts = std::make_unique<tess::Comforts>(*form, AutoTiming{});
        if (speechLimitMs > 0) comforts->speech().setTimeLimits(speechLimitMs, speechLimitMs);
        form->NewGameImage_Click();
    }
    void key(Qt::Key k) { QTest::keyClick(form.get(), k); }

    QVariant stored(const QString& key) const {
        return QSettings(config.filePath(QStringLiteral("Tessaroon/Tessaroon.conf")), QSettings::IniFormat).value(key);
    }
    // What the reader is told, once it is told (up to ten seconds for the speech thread).
    QString toldOnceOff() {
        QTest::qWaitFor([this] { return !comforts->speakMode(); }, 10'000);
        return comforts->notice().label() ? comforts->notice().label()->text() : QString();
    }

    QTemporaryDir config;
    int speechLimitMs = 0;  // the speech's time limits, when shorter than the player's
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
        {"a translated page in the translation's language, its original (T) in Japanese",
         {{[this] {
               form->translation().set(translationOf(game, {{QStringLiteral("一ページ目"), QStringLiteral("Page one.")},
                                                            {QStringLiteral("はい"), QStringLiteral("Yes")},
                                                            {QStringLiteral("いいえ"), QStringLiteral("No")}}));
               key(Qt::Key_V);
           },
           {QStringLiteral("en|Page one.")}},
          {[this] { key(Qt::Key_T); }, {ja + QStringLiteral("一ページ目")}},
          {[this] { key(Qt::Key_Space); }, {ja + QStringLiteral("二ページ目、声つき")}},
          {[this] {
               comforts->setSkipAll(true);
               QTest::keyPress(form.get(), Qt::Key_Control, Qt::ControlModifier);
               for (int i = 0; i < 8 && comforts->skipping(); ++i) comforts->skipTick();
               QTest::keyRelease(form.get(), Qt::Key_Control);
           },
           // (The service says a sentence at a time.)
           {QStringLiteral("en|Yes."), QStringLiteral("en| No")}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startWithComforts();
        form->translation().clear();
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

// Without a speech service, V says so, in Japanese, and turns off again; nothing is
// remembered of it.
TEST_F(ReadAloud, WithoutAServiceItSaysSoAndStaysOff) {
    qputenv("SPEECHD_ADDRESS", "unix_socket:/nonexistent/speechd.sock");
    startWithComforts();
    key(Qt::Key_V);
    EXPECT_TRUE(toldOnceOff().startsWith(QStringLiteral("読み上げは使えません: speech-dispatcher に接続できません")));
    EXPECT_FALSE(stored(QStringLiteral("text/speak")).isValid());
    // The settings window's box follows when it turns off by itself.
    SettingsWindow settings(form.get(), *comforts, nullptr);
    settings.speak->setChecked(true);
    EXPECT_TRUE(comforts->speakMode());
    EXPECT_FALSE(toldOnceOff().isEmpty());
    EXPECT_FALSE(settings.speak->isChecked());
    qunsetenv("SPEECHD_ADDRESS");
}

// A service whose socket accepts and never answers, met at the start because reading
// aloud was remembered: the window reads on meanwhile, the reader is told after the time
// limit why reading aloud is off, the remembered choice stays, and the player lets go of
// the connection without waiting for it.
TEST_F(ReadAloud, AServiceThatNeverAnswersNeverHoldsTheWindow) {
    QTemporaryDir dir;
    HeldSocket socket(dir.filePath(QStringLiteral("speechd.sock")));
    qputenv("SPEECHD_ADDRESS", ("unix_socket:" + dir.filePath(QStringLiteral("speechd.sock"))).toUtf8());
    QSettings(config.filePath(QStringLiteral("Tessaroon/Tessaroon.conf")), QSettings::IniFormat)
        .setValue(QStringLiteral("text/speak"), true);
    speechLimitMs = 500;
    startWithComforts();  // the first page is handed over for reading aloud
    EXPECT_TRUE(comforts->speakMode());
    key(Qt::Key_Space);
    key(Qt::Key_Space);
    EXPECT_FALSE(socket.answered()) << "the window waited for the service";
    EXPECT_EQ(toldOnceOff(), QStringLiteral("読み上げは使えません: speech-dispatcher が 0.5 秒待っても応答しません"));
    EXPECT_FALSE(socket.answered()) << "the service gave up before the player did";
    EXPECT_EQ(stored(QStringLiteral("text/speak")).toString(), QStringLiteral("true"));
    key(Qt::Key_Space);  // reading on, nothing more is handed over
    comforts.reset();
    EXPECT_FALSE(socket.answered()) << "closing waited for the service";
    qunsetenv("SPEECHD_ADDRESS");
}

// A slow service: every answer held back while the reader turns reading aloud on and
// reads three pages on. The window never waits; each new page takes the place of the one
// waiting, so once the service answers, only the page on screen is said.
TEST_F(ReadAloud, ASlowServiceIsHandedTheLatestPageWithoutHoldingTheWindow) {
    PrivateSpeechService service;
    ASSERT_TRUE(service.up()) << "speech-dispatcher did not start";
    QTemporaryDir dir;
    HeldSocket slow(dir.filePath(QStringLiteral("slow.sock")), service.socket());
    qputenv("SPEECHD_ADDRESS", ("unix_socket:" + dir.filePath(QStringLiteral("slow.sock"))).toUtf8());
    startWithComforts();
    key(Qt::Key_V);
    key(Qt::Key_Space);
    key(Qt::Key_Space);
    key(Qt::Key_Space);
    EXPECT_FALSE(slow.answered()) << "the window waited for the service";
    EXPECT_TRUE(comforts->speakMode());
    EXPECT_FALSE(stored(QStringLiteral("text/speak")).isValid());  // not before it answered
    slow.release();
    EXPECT_EQ(service.heardUntil(QStringLiteral("ja|四ページ目")), QStringList{QStringLiteral("ja|四ページ目")});
    EXPECT_TRUE(comforts->speakMode());
    // Remembered once the service answered (told to the window in its own time).
    EXPECT_TRUE(QTest::qWaitFor([this] { return stored(QStringLiteral("text/speak")).toString() == QLatin1String("true"); }, 10'000));
}

// A page's voice that never ends holds auto and reading aloud alike for a minute, not
// longer: both keep the one wait for the voice.
TEST_F(ReadAloud, AVoiceThatNeverEndsHoldsAutoAndTheSpeechAMinuteAtMost) {
    PrivateSpeechService service;
    ASSERT_TRUE(service.up()) << "speech-dispatcher did not start";
    startWithComforts();
    std::int64_t now = 0;
    comforts->pace().voiceWait.clock = comforts->textOut().voiceWait.clock = [&now] { return now; };
    key(Qt::Key_V);
    ASSERT_EQ(service.heardUntil(QStringLiteral("ja|一ページ目")), QStringList{QStringLiteral("ja|一ページ目")});
    media.voice = true;  // the next page's voice, never ending
    key(Qt::Key_Space);
    const QString voiced = page();
    comforts->setAuto(true);
    for (const std::int64_t at : {0, VoiceWait::kMaxMs - 1}) {
        now = at;
        comforts->autoTick();
        comforts->speechTick();
        EXPECT_EQ(page(), voiced) << at;
        EXPECT_TRUE(comforts->speechWait.isActive()) << at;
    }
    now = VoiceWait::kMaxMs;
    comforts->autoTimer.stop();  // (read on below, once the page has been said)
    comforts->speechTick();
    EXPECT_FALSE(comforts->speechWait.isActive());
    EXPECT_EQ(service.heardUntil(QStringLiteral("ja|二ページ目、声つき")), QStringList{QStringLiteral("ja|二ページ目、声つき")});
    comforts->autoTick();
    EXPECT_NE(page(), voiced);
    comforts->setAuto(false);
    comforts->setSpeakMode(false);
}

}  // namespace
}  // namespace tess::test

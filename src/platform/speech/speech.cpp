// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/speech.h"
#include "platform/quiet_broken_pipe.h"

#include <libspeechd.h>

#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <utility>

namespace tess {

namespace {
using Clock = std::chrono::steady_clock;
enum class Step { Idle, Connecting, Answering };
}  // namespace

// What the window and the speech thread share. The window hands work over and may give
// the thread up; the thread holds its own reference, so a thread that is given up while
// it waits on the service finds everything still there when (if ever) it returns.
struct Speech::Channel {
    std::mutex m;
    std::condition_variable wake;
    // From the window.
    bool quit = false;  // given up: nothing more is said, nothing more reported
    bool cancelWanted = false;
    std::optional<QByteArray> waiting;  // the one text waiting to be said
    QByteArray language = "ja";         // and the language it is in
    int answerLimitMs = kAnswerLimitMs;
    // From the speech thread.
    Step step = Step::Connecting;
    Clock::time_point stepSince = Clock::now();
    bool workPending() const { return cancelWanted || waiting.has_value(); }
    // Delivers to the window's thread (never called once quit).
    std::function<void(bool ready, const QString& reason)> report;

    void begin(Step next) {
        std::lock_guard lock(m);
        step = next;
        stepSince = Clock::now();
    }
};

namespace {

QString speechService() { return QStringLiteral("speech-dispatcher"); }

SPDConnection* connectToService(QString& failure, int answerLimitMs) {
    char* error = nullptr;
    // The address from SPEECHD_ADDRESS, else the user's own service, started if need be.
    SPDConnection* connection = spd_open2("tessaroon", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
    if (!connection) {
        failure = QCoreApplication::translate("tess::Speech", "%1 に接続できません").arg(speechService());
        if (error && *error)
            failure += QCoreApplication::translate("tess::Speech", "（%1）").arg(QString::fromLocal8Bit(error).trimmed());
        std::free(error);
        return nullptr;
    }
    std::free(error);
    // The window gives up a step that overruns its limit; the socket's own limit, a
    // little longer, lets this thread end by itself when the service stops answering.
    const int socketLimitMs = 2 * answerLimitMs;
    const timeval limit{socketLimitMs / 1000, (socketLimitMs % 1000) * 1000};
    setsockopt(connection->socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(connection->socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (spd_set_language(connection, "ja") != 0) {
        failure = QCoreApplication::translate("tess::Speech", "%1 が日本語の読み上げを受け付けません").arg(speechService());
        spd_close(connection);
        return nullptr;
    }
    return connection;
}

void speak(std::shared_ptr<Speech::Channel> channel) {
    blockBrokenPipeSignalOnThisThread();  // a reader that goes away is a failed write

    Speech::Channel& c = *channel;
    QString failure;
    SPDConnection* connection = connectToService(failure, c.answerLimitMs);
    QByteArray spoken = "ja";  // the language the connection is set to
    std::unique_lock lock(c.m);
    c.step = Step::Idle;
    if (!c.quit) c.report(connection != nullptr, failure);
    while (connection && !c.quit) {
        c.wake.wait(lock, [&c] { return c.quit || c.workPending(); });
        if (c.quit) break;
        const std::optional<QByteArray> text = std::exchange(c.waiting, std::nullopt);
        const QByteArray language = c.language;
        c.cancelWanted = false;
        c.step = Step::Answering;
        c.stepSince = Clock::now();
        lock.unlock();
        bool answered = spd_cancel(connection) == 0;
        if (answered && text && language != spoken) {
            c.begin(Step::Answering);
            // A language the service has no voice for is read in its default one.
            spd_set_language(connection, language.constData());
            spoken = language;
        }
        if (answered && text) {
            c.begin(Step::Answering);
            answered = spd_say(connection, SPD_TEXT, text->constData()) >= 0;
        }
        lock.lock();
        c.step = Step::Idle;
        if (!answered) {
            if (!c.quit)
                c.report(false, QCoreApplication::translate("tess::Speech", "%1 が応答しなくなりました").arg(speechService()));
            break;
        }
    }
    lock.unlock();
    if (connection) spd_close(connection);
}

}  // namespace

Speech::Speech() {
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &relay_, [this] { watchdogTick(); });
}

Speech::~Speech() { close(); }

void Speech::setTimeLimits(int connectMs, int answerMs) {
    connectLimitMs_ = connectMs;
    answerLimitMs_ = answerMs;
}

void Speech::open() {
    if (channel_) return;
    auto channel = std::make_shared<Channel>();
    channel->answerLimitMs = answerLimitMs_;
    const Channel* id = channel.get();
    channel->report = [this, id](bool ready, const QString& reason) {
        QMetaObject::invokeMethod(
            &relay_,
            [this, id, ready, reason] {
                if (channel_.get() != id) return;  // from a connection let go of since
                if (!ready) fail(reason);
                else if (onReady) onReady();
            },
            Qt::QueuedConnection);
    };
    channel_ = channel;
    std::thread(speak, std::move(channel)).detach();
    watchdog.start(connectLimitMs_);
}

void Speech::close() {
    watchdog.stop();
    if (!channel_) return;
    {
        std::lock_guard lock(channel_->m);
        channel_->quit = true;
        channel_->waiting.reset();
    }
    channel_->wake.notify_one();
    channel_.reset();
}

void Speech::handOver(const std::function<void(Channel&)>& change) {
    open();
    {
        std::lock_guard lock(channel_->m);
        change(*channel_);
    }
    channel_->wake.notify_one();
    if (!watchdog.isActive()) watchdog.start(answerLimitMs_);
}

void Speech::say(const QString& text) {
    if (text.trimmed().isEmpty()) return;
    const QByteArray utf8 = text.toUtf8();
    // The service names languages as RFC 1766 does ("pt-br"), a PO header as gettext
    // does ("pt_BR").
    const QByteArray language = language_.isEmpty() ? QByteArray("ja") : language_.toLower().replace(u'_', u'-').toUtf8();
    handOver([&utf8, &language](Channel& c) {
        c.waiting = utf8;
        c.language = language;
        c.cancelWanted = true;
    });
}

void Speech::cancel() {
    if (!channel_) return;
    handOver([](Channel& c) {
        c.waiting.reset();
        c.cancelWanted = true;
    });
}

void Speech::watchdogTick() {
    watchdog.stop();
    if (!channel_) return;
    Step step;
    Clock::duration since;
    bool pending;
    {
        std::lock_guard lock(channel_->m);
        step = channel_->step;
        since = Clock::now() - channel_->stepSince;
        pending = channel_->workPending();
    }
    if (step == Step::Idle) {
        // Work handed over and not yet taken is watched once it is.
        if (pending) watchdog.start(answerLimitMs_);
        return;
    }
    const int limitMs = step == Step::Connecting ? connectLimitMs_ : answerLimitMs_;
    const auto left = std::chrono::milliseconds(limitMs) - std::chrono::duration_cast<std::chrono::milliseconds>(since);
    if (left.count() > 0) {
        watchdog.start(int(left.count()));
        return;
    }
    fail(QCoreApplication::translate("tess::Speech", "%1 が %2 秒待っても応答しません")
             .arg(speechService())
             .arg(limitMs / 1000.0));
}

void Speech::fail(const QString& reason) {
    close();
    if (onFailed) onFailed(reason);
}

}  // namespace tess

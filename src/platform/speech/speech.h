// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop's speech service (speech-dispatcher, through its client library), asked to
// read in Japanese so the reader's own Japanese voice is used where one is installed.
//
// The service is another program: it may have to be started, it may be slow, or its
// socket may accept and then never answer. So everything that talks to it (connecting,
// saying, cutting off) runs on a thread of its own, and the window only hands work over:
// one page waits at most, a newer one taking its place. Each step has a time limit; a
// step that overruns it is given up (the thread is left to end by itself, never waited
// for) and reported as a failure, in Japanese, with what went wrong.

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace tess {

class Speech {
public:
    // How long connecting (which may start the service) and each answer may take.
    static constexpr int kConnectLimitMs = 10'000;
    static constexpr int kAnswerLimitMs = 5'000;

    Speech();
    ~Speech();
    Speech(const Speech&) = delete;
    Speech& operator=(const Speech&) = delete;

    // Starts connecting in the background, unless a connection is made or being made.
    void open();
    // Lets go of the connection (and of what is waiting to be said); never waits.
    void close();
    // A connection is being made or held.
    bool opened() const { return bool(channel_); }

    // Says `text`, cutting off whatever is still being said; connects first if need be.
    void say(const QString& text);
    // Stops what is being said, and drops what waits.
    void cancel();
    // The language what is said next is read in ("en", "pt_BR"); empty: Japanese.
    void setLanguage(const QString& language) { language_ = language; }
    const QString& language() const { return language_; }

    // Told on the window's thread: the service answered the first time after open(), and
    // the connection failed (the reason is for the reader). After a failure the
    // connection is closed; open() or say() tries again.
    std::function<void()> onReady;
    std::function<void(const QString& reason)> onFailed;

    // Tests shorten the limits.
    void setTimeLimits(int connectMs, int answerMs);
    // Watches the step the speech thread is in; tests call it to move time on.
    void watchdogTick();
    QTimer watchdog;

    struct Channel;

private:
    void handOver(const std::function<void(Channel&)>& change);
    void fail(const QString& reason);

    QObject relay_;  // what the speech thread's reports are delivered to
    std::shared_ptr<Channel> channel_;
    int connectLimitMs_ = kConnectLimitMs;
    int answerLimitMs_ = kAnswerLimitMs;
    QString language_;
};

}  // namespace tess

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop's speech service (speech-dispatcher, through its client library), asked to
// read in Japanese so the reader's own Japanese voice is used where one is installed.
// Connected only when the reader turns reading aloud on.

#include <QString>

namespace tess {

class Speech {
public:
    Speech() = default;
    ~Speech();
    Speech(const Speech&) = delete;
    Speech& operator=(const Speech&) = delete;

    // Connects (starting the service if the desktop does so); false, with the reason in
    // error(), when no service answers.
    bool connect();
    void disconnect();
    bool connected() const { return connection_ != nullptr; }
    const QString& error() const { return error_; }

    // Says `text`, cutting off whatever is still being said.
    void say(const QString& text);
    // Stops what is being said.
    void cancel();

private:
    void* connection_ = nullptr;  // the library's SPDConnection
    QString error_;
};

}  // namespace tess

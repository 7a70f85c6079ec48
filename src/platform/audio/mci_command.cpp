// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/mci_command.h"

namespace tess::audio {

namespace {

// Turns an MCI command string into an MciCommand. splitMciWords breaks the text into words and
// honours double quotes. parseMciCommand then picks the verb from the first word, matched without
// regard to case through is(). Every verb needs a non-empty second word. What follows must be that
// verb's known options and then only its allowed flags, which onlyFlags checks. Anything else
// gives nothing.
bool is(const QString& word, const char* keyword) { return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0; }

// Accepts the trailing flags that only change how the caller waits; the game sends
// "notify" without a callback window, so it has no effect here.
bool onlyFlags(const QStringList& words, qsizetype from, std::initializer_list<const char*> allowed) {
    for (qsizetype i = from; i < words.size(); ++i) {
        bool ok = false;
        for (const char* flag : allowed) ok = ok || is(words[i], flag);
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::optional<QStringList> splitMciWords(const QString& text) {
    QStringList words;
    QString word;
    bool inWord = false, quoted = false;
    for (QChar c : text) {
        if (quoted) {
            if (c == u'"') quoted = false;
            else word += c;
        } else if (c == u'"') {
            quoted = true;
            // Marking the word as started here lets "" stand as an empty word, which
            // parseMciCommand later refuses as a device.
            inWord = true;
        } else if (c.isSpace()) {
            if (inWord) words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // An unclosed quote refuses the whole string rather than taking the rest as one word.
    if (quoted) return std::nullopt;
    if (inWord) words << word;
    return words;
}

std::optional<MciCommand> parseMciCommand(const QString& text) {
    const auto split = splitMciWords(text);
    if (!split || split->size() < 2) return std::nullopt;
    const QStringList& w = *split;
    if (w[1].isEmpty()) return std::nullopt;

    MciCommand cmd;
    if (is(w[0], "open")) {
        cmd.verb = MciCommand::Verb::Open;
        cmd.path = w[1];
        cmd.device = w[1];
        qsizetype i = 2;
        // Option pairs are read two words at a time; a lone trailing word is left to onlyFlags.
        // Example: "open a.mid type x alias m wait" skips type x, takes alias m, and stops at i=6,
        // where "wait" passes as a flag.
        for (; i + 1 < w.size(); i += 2) {
            if (is(w[i], "alias") && !w[i + 1].isEmpty()) cmd.device = w[i + 1];
            else if (is(w[i], "type")) continue;
            else break;
        }
        if (!onlyFlags(w, i, {"notify", "wait", "shareable"})) return std::nullopt;
        return cmd;
    }
    cmd.device = w[1];
    if (is(w[0], "play")) {
        cmd.verb = MciCommand::Verb::Play;
        qsizetype i = 2;
        if (i + 1 < w.size() && is(w[i], "from")) {
            bool ok = false;
            const qint64 position = w[i + 1].toLongLong(&ok);
            // A negative position is refused; play then sends a present `from` on as a restart
            // from the start.
            if (!ok || position < 0) return std::nullopt;
            cmd.from = position;
            i += 2;
        }
        if (!onlyFlags(w, i, {"notify"})) return std::nullopt;
        return cmd;
    }
    if (is(w[0], "status")) {
        // Status takes exactly one item and no flags.
        if (w.size() != 3) return std::nullopt;
        cmd.verb = MciCommand::Verb::Status;
        cmd.item = w[2].toLower();
        return cmd;
    }
    if (is(w[0], "stop")) {
        cmd.verb = MciCommand::Verb::Stop;
        if (!onlyFlags(w, 2, {"notify", "wait"})) return std::nullopt;
        return cmd;
    }
    if (is(w[0], "close")) {
        cmd.verb = MciCommand::Verb::Close;
        cmd.all = is(w[1], "all");
        if (!onlyFlags(w, 2, {"notify", "wait"})) return std::nullopt;
        return cmd;
    }
    return std::nullopt;
}

}  // namespace tess::audio

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The MCI command strings the game sends, parsed into what they ask for. Only the
// commands and flags the game uses are understood; anything else does not parse, and a
// command that does not parse fails without effect, as the real device would refuse it.
//
//   open <path> [type <device type>] [alias <name>] [notify|wait|shareable]
//   play <device> [from <position>] [notify]
//   status <device> <item>
//   stop <device> [notify|wait]
//   close <device>|all [notify|wait]
//
// Keywords and device names are matched without regard to case; a path (or any other
// word) in double quotes may contain blanks.

#include <QString>
#include <QStringList>
#include <optional>

namespace tess::audio {

struct MciCommand {
    enum class Verb { Open, Play, Status, Stop, Close };

    Verb verb = Verb::Status;
    // The device the command addresses: the alias, or for an open without an alias the
    // path itself. For open, `path` holds the file and `device` the name it opens under.
    QString device;
    QString path;
    bool all = false;              // close all
    std::optional<qint64> from;    // play from <position>
    QString item;                  // status item, lower case
};

// Splits on blanks; a double-quoted run is one word without its quotes. Nothing when a
// quote is not closed.
std::optional<QStringList> splitMciWords(const QString& text);

std::optional<MciCommand> parseMciCommand(const QString& text);

}  // namespace tess::audio

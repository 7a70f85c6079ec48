// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A path as the file system keeps it (bytes, which need not be UTF-8: an old game's
// archive unpacked on Linux keeps its Shift-JIS names) and as a person reads it. The
// command line, the folder chooser, the remembered folder and the game folder all go
// through it, so a name's bytes are never lost on the way.

#include <QString>
#include <QVariant>
#include <filesystem>
#include <optional>

namespace tess {

struct PathName {
    std::filesystem::path path;

    // How the path reads: its UTF-8 as it is, or its bytes decoded as CP932.
    QString shown() const;
    static QString shownName(const std::string& bytes);

    // A path as Qt hands it over (a folder dialog's answer, which went through the
    // locale's encoding): each component not on disk under its UTF-8 spelling is the
    // entry of its folder that reads the same, with that entry's own bytes. Nothing when
    // a component reads the same as several entries (the locale's decoding turns bytes
    // it cannot read into one replacement character each, so two Shift-JIS names of one
    // length can read alike): which one was picked cannot be known.
    static std::optional<PathName> fromQt(const QString& path);
    // What Qt is given to show or start from.
    QString forQt() const;

    // As kept among the preferences: text when the bytes are UTF-8, else the bytes.
    QVariant stored() const;
    static PathName fromStored(const QVariant& value);

    bool operator==(const PathName&) const = default;
};

}  // namespace tess

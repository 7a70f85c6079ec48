// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns the game's own file names ("\Data\題字.jpg", "data\012.jpg", "se\door.wav")
// into real paths under the game folder.

#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

namespace tess {

class GameFolder {
public:
    explicit GameFolder(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }

    // The folder as the game writes it in front of its names, without a trailing
    // separator (what MCI strings and wave paths are built from).
    QString prefix() const;

    // Resolves a name relative to the game folder as Windows reads it. Backslashes and
    // slashes separate components; each is matched without regard to case and without
    // its trailing blanks and periods, whether the file is stored with a UTF-8 or a raw
    // CP932 name. A name that would leave the folder ("..", absolute, a component of
    // only blanks and periods) or that does not exist gives nothing.
    std::optional<std::filesystem::path> find(const QString& relative) const;

    // Like find(), but also accepts a full path that begins with prefix().
    std::optional<std::filesystem::path> findFull(const QString& fullPath) const;

    // Where a file directly in the game folder is written: the existing file whose name
    // matches as find() matches it, else a new file of that name without trailing
    // blanks and periods (the name Windows would create).
    std::filesystem::path fileForWriting(const QString& name) const;

    // The game's records and save slots ("state.dat", "cgmode.dat", "endlist.dat",
    // "save1.dat" ...) go to a folder of the player's own when the game folder cannot be
    // written (a CD, a mounted image, a system-wide install); without one they stay
    // beside the game. `firstWrite` is called once, at the first record written there.
    void setRecordFolder(std::filesystem::path folder, std::function<void()> firstWrite = {}) {
        records_ = std::move(folder);
        firstWrite_ = std::move(firstWrite);
    }
    const std::optional<std::filesystem::path>& recordFolder() const { return records_; }

    // A record to read: the player's own copy first, else the one in the game folder
    // (a game shipped with records, or records kept from before it was made read-only).
    std::optional<std::filesystem::path> findRecord(const QString& name) const;

    // Where a record is written: fileForWriting() without a record folder, else the
    // same choice of name inside the record folder, which is made on first use (a
    // game played without ever writing leaves nothing behind).
    std::filesystem::path recordForWriting(const QString& name) const;

private:
    std::filesystem::path root_;
    std::optional<std::filesystem::path> records_;
    mutable std::function<void()> firstWrite_;
};

}  // namespace tess

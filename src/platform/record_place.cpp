// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/record_place.h"

#include "platform/seq_file.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <fcntl.h>
#include <unistd.h>

namespace tess {
namespace fs = std::filesystem;

namespace {

// The folder's name as a person would recognise it, made safe to be a file name's start.
std::string readableName(const fs::path& gameFolder) {
    std::string name = gameFolder.filename().native();  // empty for the root folder
    // Room for the hash within the 255 bytes of a file name; cut before a UTF-8
    // continuation byte so the name stays readable.
    constexpr size_t kMaxName = 100;
    if (name.size() > kMaxName) {
        size_t cut = kMaxName;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    if (name.empty()) name = "game";
    if (name.front() == '.') name.insert(0, "_");  // a leading period would hide the folder
    return name;
}

fs::path recordsUnder(const fs::path& dataHome) { return dataHome / "tessaroon" / "records"; }

// A script is a few hundred kilobytes; what lies beyond this does not make a game
// another game.
constexpr std::size_t kMaxIdentityBytes = 64 * 1024 * 1024;

}  // namespace

fs::path userRecordFolder(const fs::path& dataHome, const fs::path& gameFolder) {
    const std::string& path = gameFolder.native();
    const QByteArray hash = QCryptographicHash::hash(QByteArray(path.data(), static_cast<qsizetype>(path.size())),
                                                     QCryptographicHash::Sha256)
                                .toHex()
                                .left(16);
    return recordsUnder(dataHome) / (readableName(gameFolder) + "-" + hash.toStdString());
}

std::optional<std::string> gameIdentity(const GameFolder& game) {
    const auto script = game.find(QStringLiteral("datafile"));
    if (!script) return std::nullopt;
    const auto bytes = readFileBytes(*script, kMaxIdentityBytes);
    if (!bytes) return std::nullopt;
    const QByteArray hash =
        QCryptographicHash::hash(QByteArrayView(bytes->data(), qsizetype(bytes->size())), QCryptographicHash::Sha256);
    return hash.toHex().left(16).toStdString();
}

fs::path ownFolder(const fs::path& dataHome, const GameFolder& game) {
    const fs::path legacy = userRecordFolder(dataHome, game.root());
    const auto identity = gameIdentity(game);
    if (!identity) return legacy;
    const std::string suffix = "-" + *identity;
    std::error_code ec;
    for (fs::directory_iterator it(recordsUnder(dataHome), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().native();
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            it->is_directory(ec))
            return it->path();
    }
    const fs::path wanted = recordsUnder(dataHome) / (readableName(game.root()) + suffix);
    if (fs::is_directory(legacy, ec)) {
        // Records kept under this path's old name: from now on they go with the game.
        fs::rename(legacy, wanted, ec);
        return ec ? legacy : wanted;
    }
    return wanted;
}

bool canWriteIn(const fs::path& folder) {
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

void placeRecords(GameFolder& game, const fs::path& dataHome) {
    // Without a data home (no HOME at all) there is nowhere of the player's own: the
    // records stay where the game is, and a failed write is reported as ever.
    if (dataHome.empty() || dataHome.is_relative()) return;
    if (!canWriteIn(game.root())) game.setRecordFolder(ownFolder(dataHome, game));
}

}  // namespace tess

#include "platform/record_place.h"

#include <QCryptographicHash>
#include <QByteArray>
#include <fcntl.h>
#include <unistd.h>

namespace tess {
namespace fs = std::filesystem;

fs::path userRecordFolder(const fs::path& dataHome, const fs::path& gameFolder) {
    const std::string& path = gameFolder.native();
    const QByteArray hash = QCryptographicHash::hash(QByteArray(path.data(), static_cast<qsizetype>(path.size())),
                                                     QCryptographicHash::Sha256)
                                .toHex()
                                .left(16);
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
    return dataHome / "tessaroon" / "records" / (name + "-" + hash.toStdString());
}

bool canWriteIn(const fs::path& folder) {
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

void placeRecords(GameFolder& game, const fs::path& dataHome) {
    // Without a data home (no HOME at all) there is nowhere of the player's own: the
    // records stay where the game is, and a failed write is reported as ever.
    if (dataHome.empty() || dataHome.is_relative()) return;
    if (!canWriteIn(game.root())) game.setRecordFolder(userRecordFolder(dataHome, game.root()));
}

}  // namespace tess

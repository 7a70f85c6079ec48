// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/replacement_pictures.h"

#include "platform/game_folder.h"
#include "platform/seq_file.h"

#include <algorithm>
#include <sys/stat.h>

namespace tess::translation {

namespace fs = std::filesystem;

// GameFolder matches names without regard to case and keeps ".." from leaving the folder. Both
// paths are then resolved through links, and the real path must hold every component of the folder
// plus at least one more. For example, with the folder at /g/en, /g/en/Data/x.bmp passes,
// /g/other/x.bmp fails, and /g/en itself fails.
std::optional<fs::path> findReplacement(const fs::path& folder, const QString& name) {
    if (folder.empty()) return std::nullopt;
    const auto found = GameFolder(folder).find(name);  // caseless, and no ".." out of it
    if (!found) return std::nullopt;
    // A link inside may still lead out: what it resolves to must be inside too.
    std::error_code ec;
    const fs::path base = fs::canonical(folder, ec);
    if (ec) return std::nullopt;
    const fs::path real = fs::canonical(*found, ec);
    if (ec) return std::nullopt;
    const auto [inBase, inReal] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
    if (inBase != base.end() || inReal == real.end()) return std::nullopt;
    struct stat st {};
    // Only a regular file is accepted, so a directory or device with a matching name is refused.
    if (::stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return real;
}

std::optional<QImage> replacementPicture(const fs::path& folder, const QString& name) {
    const auto file = findReplacement(folder, name);
    if (!file) return std::nullopt;
    // Asking for one byte more than the limit lets a file above the limit be told apart from one
    // exactly at it.
    const auto bytes = readFileBytes(*file, kMaxReplacementBytes + 1);
    if (!bytes || bytes->size() > kMaxReplacementBytes) return std::nullopt;
    QImage img;
    if (!img.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), int(bytes->size())) || img.isNull())
        return std::nullopt;
    return img;
}

}  // namespace tess::translation

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Read-only game folders for tests, and the check that the test's user is one to whom
// permissions apply (root, or a process with CAP_DAC_OVERRIDE, writes anywhere).

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

namespace tess::test {

// Takes write permission away from a folder and everything in it, as on a disc.
inline void makeReadOnly(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (!e.is_directory()) fs::permissions(e.path(), fs::perms(0444));
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_directory()) fs::permissions(e.path(), fs::perms(0555));
    fs::permissions(root, fs::perms(0555));
}

// Gives it back, so the temporary folder can be removed.
inline void makeWritable(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(root, fs::perms(0755), ec);
    for (const auto& e : fs::recursive_directory_iterator(root, ec))
        fs::permissions(e.path(), e.is_directory() ? fs::perms(0755) : fs::perms(0644), ec);
}

// Whether this process writes into a folder whose permissions say it may not.
inline bool permissionsIgnored() {
    QTemporaryDir dir;
    const std::filesystem::path p = dir.path().toStdString();
    std::filesystem::permissions(p, std::filesystem::perms(0555));
    const bool wrote = static_cast<bool>(std::ofstream(p / "probe"));
    std::filesystem::remove(p / "probe");
    std::filesystem::permissions(p, std::filesystem::perms(0755));
    return wrote;
}

}  // namespace tess::test

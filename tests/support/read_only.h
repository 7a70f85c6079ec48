// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Read-only game folders for tests, as on a disc.
//
// Permissions alone do not hold for root (or any process with CAP_DAC_OVERRIDE), and CI
// runs the suite as root. There the folder is also mounted read-only over itself, as a
// disc is: that holds for root too. The mount lives in the test program's own mount
// namespace (`enterOwnMountNamespace`, called by main before any thread starts), so
// nothing of it is seen outside the test and it goes with the process.

#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <set>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace tess::test {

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
inline bool permissionsIgnoredHere() {
    static const bool ignored = permissionsIgnored();
    return ignored;
}

// Why read-only mounts cannot be made here: empty when they can (or need not be).
inline std::string& mountProblem() {
    static std::string problem = "the test program did not try to enter a mount namespace of its own";
    return problem;
}

// For root: a private mount namespace for the whole test program, where read-only bind
// mounts can be made. Must run before any thread starts, so every thread shares it.
inline void enterOwnMountNamespace() {
    if (::geteuid() != 0) {
        mountProblem().clear();
        return;
    }
    if (::unshare(CLONE_NEWNS) != 0) {
        mountProblem() = std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
        return;
    }
    // Nothing mounted here may reach the machine's own mounts.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        mountProblem() = std::string("making / private: ") + std::strerror(errno);
        return;
    }
    mountProblem().clear();
}

inline std::set<std::string>& readOnlyMounts() {
    static std::set<std::string> mounts;
    return mounts;
}

// Takes write permission away from a folder and everything in it, as on a disc.
inline void makeReadOnly(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (!e.is_directory()) fs::permissions(e.path(), fs::perms(0444));
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_directory()) fs::permissions(e.path(), fs::perms(0555));
    fs::permissions(root, fs::perms(0555));
    if (!permissionsIgnoredHere() || !mountProblem().empty() || readOnlyMounts().count(root.string())) return;
    const char* at = root.c_str();
    if (::mount(at, at, nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, at, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        mountProblem() = std::string("read-only bind mount: ") + std::strerror(errno);
        ::umount2(at, MNT_DETACH);
        return;
    }
    readOnlyMounts().insert(root.string());
}

// Gives it back, so the temporary folder can be removed.
inline void makeWritable(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    if (readOnlyMounts().erase(root.string())) ::umount2(root.c_str(), MNT_DETACH);
    std::error_code ec;
    fs::permissions(root, fs::perms(0755), ec);
    for (const auto& e : fs::recursive_directory_iterator(root, ec))
        fs::permissions(e.path(), e.is_directory() ? fs::perms(0755) : fs::perms(0644), ec);
}

// Whether a folder made read-only by makeReadOnly stays unwritable for this process,
// tried on a folder of its own; when not, why, for the skip message of a test that needs it.
inline bool readOnlyHolds(std::string* why = nullptr) {
    QTemporaryDir dir;
    const std::filesystem::path p = dir.path().toStdString();
    makeReadOnly(p);
    const bool wrote = static_cast<bool>(std::ofstream(p / "probe"));
    makeWritable(p);
    std::filesystem::remove(p / "probe");
    if (!wrote) return true;
    if (why)
        *why = "this user writes into read-only folders, and no read-only mount could be made for it: " +
               mountProblem();
    return false;
}

}  // namespace tess::test

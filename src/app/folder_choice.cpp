// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/folder_choice.h"

#include "app/preferences.h"
#include "app/reader_preferences.h"

#include "platform/game_folder.h"
#include "platform/path_name.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>
#include <memory>

namespace tess {
namespace fs = std::filesystem;

namespace {

// The key the reader preferences list for the game folder, so this file reads and writes the same
// entry as the rest of the preferences code.
const QString kRememberedKey = QLatin1String(ReaderPreferences::gameFolder.key);

// How a folder's name reads in a message: its UTF-8, or its CP932 bytes decoded.
QString shown(const fs::path& folder) { return PathName{folder}.shown(); }

QString notAGameMessage(const fs::path& folder) {
    return QCoreApplication::translate("tess::FolderChoice", "「%1」にはゲームのファイル（datafile）がありません。\n"
                                       "ゲームのファイルがあるフォルダを選んでください。")
        .arg(shown(folder));
}

QString ambiguousMessage() {
    return QCoreApplication::translate("tess::FolderChoice", "選んだフォルダと同じように読める名前のフォルダがほかにもあるため、どれを選んだのか分かりません。\n"
                                       "フォルダの名前を変えてから、もう一度選んでください。");
}

class DialogFolderAsker : public FolderAsker {
public:
    // Repeats only when the picked name cannot be turned back into exactly one folder's bytes;
    // cancelling returns nothing, and an empty start opens the home folder.
    std::optional<fs::path> chooseFolder(const fs::path& start) override {
        for (;;) {
            const QString picked = QFileDialog::getExistingDirectory(
                nullptr, QCoreApplication::translate("tess::FolderChoice", "ゲームのフォルダを選んでください（datafile のあるフォルダ）"),
                start.empty() ? QDir::homePath() : PathName{start}.forQt(), QFileDialog::ShowDirsOnly);
            if (picked.isEmpty()) return std::nullopt;
            // Its bytes, whatever the dialog made of them; when the dialog's reading of
            // the name fits several folders, the player is asked again rather than
            // given one of them by guess.
            if (const auto name = PathName::fromQt(picked)) return name->path;
            tell(ambiguousMessage());
        }
    }
    void tell(const QString& message) override { QMessageBox::warning(nullptr, QStringLiteral("Tessaroon"), message); }
};

}  // namespace

// An empty path, a missing folder or a plain file all give false; the datafile must itself be a
// regular file, so a folder of that name does not count.
bool isGameFolder(const fs::path& folder) {
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return false;
    const auto datafile = GameFolder(folder).find(QStringLiteral("datafile"));
    return datafile && fs::is_regular_file(*datafile, ec);
}

FolderDecision decideGameFolder(const std::optional<fs::path>& given, bool chooseAgain, const fs::path& programFolder,
                                const fs::path& remembered) {
    using Kind = FolderDecision::Kind;
    std::error_code ec;
    // A command-line folder is judged alone: chooseAgain and the other folders are not consulted,
    // and a wrong one is refused with a message rather than asked about.
    if (given) {
        if (!fs::is_directory(*given, ec))
            return {Kind::Refuse, *given, QStringLiteral("tessaroon: %1: no such folder\n").arg(shown(*given))};
        if (!isGameFolder(*given))
            return {Kind::Refuse, *given,
                    QStringLiteral("tessaroon: %1: not a game folder (the game's \"datafile\" is not in it)\n")
                        .arg(shown(*given))};
        return {Kind::Play, *given, {}};
    }
    // After a given folder, the order is: asked again, the program's own folder, nothing
    // remembered, the remembered folder; the chooser opens at the remembered one, even when it is
    // empty or gone.
    if (chooseAgain) return {Kind::Ask, remembered, {}};
    if (isGameFolder(programFolder)) return {Kind::Play, programFolder, {}};
    if (remembered.empty()) return {Kind::Ask, {}, {}};
    if (isGameFolder(remembered)) return {Kind::Play, remembered, {}};
    // A disc not inserted, an image not mounted, a folder moved: say so, then ask.
    return {Kind::Ask, remembered,
            QCoreApplication::translate("tess::FolderChoice", "前回のゲームフォルダ「%1」にゲームのファイルが見つかりません。\n"
                                        "ゲームのファイルがあるフォルダを選んでください。")
                .arg(shown(remembered))};
}

// Each rejected pick is reported and becomes the next starting point, so the chooser reopens where
// the player was rather than at `start`.
std::optional<fs::path> askForGameFolder(FolderAsker& asker, const fs::path& start, const QString& message) {
    if (!message.isEmpty()) asker.tell(message);
    fs::path from = start;
    for (;;) {
        const auto picked = asker.chooseFolder(from);
        if (!picked) return std::nullopt;
        if (isGameFolder(*picked)) {
            std::error_code ec;
            // The canonical path is what gets remembered; when it cannot be worked out, the folder
            // as picked is returned.
            const fs::path canonical = fs::canonical(*picked, ec);
            return ec ? *picked : canonical;
        }
        asker.tell(notAGameMessage(*picked));
        from = *picked;
    }
}

fs::path rememberedGameFolder(const QSettings& settings) {
    return PathName::fromStored(settings.value(kRememberedKey)).path;
}

void rememberGameFolder(QSettings& settings, const fs::path& folder) {
    settings.setValue(kRememberedKey, PathName{folder}.stored());
    // Synced at once instead of being left for QSettings to write later.
    settings.sync();
}

namespace {

// The player's preferences file, beside the scale and the rest.
std::unique_ptr<QSettings> userSettings() { return openPreferences(); }

// Read from the Linux /proc link to the running executable; when it cannot be read the result is
// empty, which isGameFolder rejects.
fs::path programFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

}  // namespace

FolderDecision decideStart(const CommandLine& commandLine) {
    std::optional<fs::path> given;
    std::error_code ec;
    // Made absolute against the current working folder, keeping the bytes as given.
    if (commandLine.gameFolder) given = fs::absolute(commandLine.gameFolder->path, ec);
    // A folder on the command line is all there is to it: the settings are not read.
    if (given) return decideGameFolder(given, commandLine.chooseFolder, {}, {});
    return decideGameFolder(given, commandLine.chooseFolder, programFolder(), rememberedGameFolder(*userSettings()));
}

std::optional<fs::path> askAndRemember(const FolderDecision& decision) {
    DialogFolderAsker asker;
    const auto picked = askForGameFolder(asker, decision.folder, decision.message);
    // Only a pick that holds the game is remembered; a cancel leaves the stored folder as it was.
    if (picked) rememberGameFolder(*userSettings(), *picked);
    return picked;
}

}  // namespace tess

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which translation the game is read in: found (translation/discovery.h), chosen (the
// settings window, the command line, or what was chosen for this game last time), loaded
// off the window's thread within a time limit, and loaded again when its file is saved
// or F5 is pressed, without leaving the page. What is loaded is set on the form's
// ActiveTranslation; what shows the text follows it from there.
//
// A file that cannot be used (missing, unreadable, not UTF-8, not a file, too large,
// malformed, made for another game) changes nothing: the game plays on in what it was
// read in, and one notice names the file, the line and the problem.

#include "app/notice.h"
#include "platform/path_name.h"
#include "translation/discovery.h"
#include "translation/loading.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFileSystemWatcher;
class QThread;

namespace tess {

class MainForm;

// What the command line asks for: a PO file, or a language code resolved among the
// translations found ("ja": the game's own Japanese).
struct TranslationArgument {
    PathName file;
    QString language;
};

class TranslationChoice : public QObject {
    Q_OBJECT
public:
    // How long a load may take before the reader is told and it is given up.
    static constexpr int kTimeLimitMs = 10'000;
    // A save shows as several changes in a row (written, renamed, its folder): the file is
    // read once they have settled.
    static constexpr int kSettleMs = 250;

    // Runs a job on a thread other than the window's (tests may run it when they like).
    using Runner = std::function<void(std::function<void()>)>;
    static Runner threadRunner();

    TranslationChoice(MainForm& form, Runner runner = threadRunner());
    ~TranslationChoice() override;

    // At the start: what the command line asks for, else what was chosen for this game
    // last time, else the original.
    void startWith(const std::optional<TranslationArgument>& asked);

    // The reader's choice (the settings window): loaded, and remembered for this game.
    void choose(const std::filesystem::path& file);
    void chooseOriginal();

    // F5: the chosen translation read again. False when none is chosen.
    bool reload();

    // Looks for the translations there are (off the window's thread); foundChanged() when
    // known.
    void discover();
    const std::vector<translation::FoundTranslation>& found() const { return found_; }
    // The file chosen (loaded or being loaded); empty for the original.
    const std::filesystem::path& chosen() const { return chosen_; }
    bool loading() const { return pending_ != 0; }

    // The timers' handlers (tests call them): the time limit of a load, and a save of
    // the chosen file having settled.
    void timeLimitReached();
    void fileSettled();
    QTimer timeLimit;
    QTimer settle;
    // The file and its folder, while they are watched.
    const QStringList& watched() const { return watched_; }
    // The watch of those paths is in place (saves from now on are seen).
    bool watching() const { return watching_; }
    Notice& notice() { return notice_; }

signals:
    void foundChanged();
    // A load is over (set, unchanged or refused).
    void loadFinished();

private:
    enum class Why { Start, Choice, Reload, Saved };
    void load(translation::LoadRequest request, Why why);
    void finished(unsigned generation, Why why, translation::LoadResult result);
    void watch(const std::filesystem::path& file);
    void unwatch();
    void remember(const std::optional<std::filesystem::path>& file);

    MainForm& form_;
    Runner runner_;
    Notice notice_;
    // The watcher lives on a thread of its own: adding a path asks the disk.
    QThread* watchThread_ = nullptr;
    QFileSystemWatcher* watcher_ = nullptr;
    QStringList watched_;
    bool watching_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    unsigned generation_ = 0;
    unsigned pending_ = 0;  // the generation being loaded; 0: none
    QString pendingName_;
    std::filesystem::path chosen_;
    std::optional<translation::FileStamp> stamp_;
    std::shared_ptr<const std::vector<translation::ScriptEntry>> script_;
    std::vector<translation::FoundTranslation> found_;
};

}  // namespace tess

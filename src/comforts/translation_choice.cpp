// SPDX-License-Identifier: GPL-3.0-or-later
#include "comforts/translation_choice.h"

#include "app/main_form.h"
#include "app/reader_preferences.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileSystemWatcher>
#include <QThread>
#include <thread>

namespace tess {

namespace fs = std::filesystem;
using namespace translation;

namespace {

// A few seconds on the screen: long enough to read a file name, a line and a problem.
constexpr int kNoticeMs = 8000;

QString shownName(const fs::path& file) { return PathName::shownName(file.filename().native()); }

// Hands `deliver` to the window's thread, where the application lives.
void toWindowThread(std::function<void()> deliver) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(deliver), Qt::QueuedConnection);
}

}  // namespace

TranslationChoice::Runner TranslationChoice::threadRunner() {
    return [](std::function<void()> job) { std::thread(std::move(job)).detach(); };
}

TranslationChoice::TranslationChoice(MainForm& form, Runner runner)
    : form_(form), runner_(std::move(runner)), notice_(form) {
    timeLimit.setSingleShot(true);
    timeLimit.setInterval(kTimeLimitMs);
    connect(&timeLimit, &QTimer::timeout, this, &TranslationChoice::timeLimitReached);
    settle.setSingleShot(true);
    settle.setInterval(kSettleMs);
    connect(&settle, &QTimer::timeout, this, &TranslationChoice::fileSettled);
}

TranslationChoice::~TranslationChoice() {
    if (!watchThread_) return;
    watchThread_->quit();
    watchThread_->wait();
    delete watchThread_;
}

void TranslationChoice::startWith(const std::optional<TranslationArgument>& asked) {
    const fs::path game = form_.folder().root();
    if (asked && !asked->language.isEmpty()) {
        if (asked->language.compare(QLatin1String("ja"), Qt::CaseInsensitive) == 0) return;  // the original
        LoadRequest request;
        request.language = asked->language;
        request.places = TranslationPlaces::of(form_.folder());
        request.gameRoot = game;
        load(std::move(request), Why::Start);
        return;
    }
    fs::path file;
    if (asked) {
        file = asked->file.path;
    } else if (const auto remembered = ReaderPreferences().translationFor(game)) {
        file = remembered->path;
    }
    if (file.empty()) return;
    chosen_ = file;
    LoadRequest request;
    request.file = file;
    request.gameRoot = game;
    load(std::move(request), Why::Start);
}

void TranslationChoice::choose(const fs::path& file) {
    remember(file);
    chosen_ = file;
    LoadRequest request;
    request.file = file;
    request.gameRoot = form_.folder().root();
    load(std::move(request), Why::Choice);
}

void TranslationChoice::chooseOriginal() {
    remember(std::nullopt);
    ++generation_;  // a load under way is no longer wanted
    pending_ = 0;
    timeLimit.stop();
    chosen_.clear();
    stamp_.reset();
    unwatch();
    notice_.hide();
    if (form_.translation().active()) form_.translation().clear();
}

bool TranslationChoice::reload() {
    if (chosen_.empty()) return false;
    LoadRequest request;
    request.file = chosen_;
    request.gameRoot = form_.folder().root();
    load(std::move(request), Why::Reload);
    return true;
}

void TranslationChoice::fileSettled() {
    if (chosen_.empty()) return;
    // A file replaced by a rename is a new file to the watcher: it is watched again.
    watch(chosen_);
    LoadRequest request;
    request.file = chosen_;
    request.gameRoot = form_.folder().root();
    request.unchangedSince = stamp_;
    load(std::move(request), Why::Saved);
}

void TranslationChoice::load(LoadRequest request, Why why) {
    request.script = script_;
    const unsigned generation = ++generation_;
    pending_ = generation;
    pendingName_ = request.file.empty() ? request.language : shownName(request.file);
    timeLimit.start();
    std::weak_ptr<int> alive = alive_;
    runner_([this, alive, generation, why, request = std::move(request)] {
        LoadResult result = loadTranslation(request);
        toWindowThread([this, alive, generation, why, result = std::move(result)]() mutable {
            if (alive.lock()) finished(generation, why, std::move(result));
        });
    });
}

void TranslationChoice::timeLimitReached() {
    if (!pending_) return;
    pending_ = 0;
    ++generation_;  // what it brings when it comes is not taken
    notice_.show(QStringLiteral("%1: not read within %2 seconds; the text stays as it was")
                     .arg(pendingName_)
                     .arg(kTimeLimitMs / 1000),
                 kNoticeMs);
    emit loadFinished();
}

void TranslationChoice::finished(unsigned generation, Why why, LoadResult result) {
    if (result.script && !script_) script_ = result.script;
    if (generation != generation_) return;  // a later choice, or given up
    LoadOutcome& outcome = result.outcome;
    pending_ = 0;
    timeLimit.stop();
    if (auto* problem = std::get_if<CatalogProblem>(&outcome)) {
        notice_.show(problem->message(), kNoticeMs);
        // Told once: until it is saved again, it is not read again (but on F5).
        if (result.stamp) stamp_ = result.stamp;
        // A file named by the reader is watched even when it cannot be used yet, so that
        // fixing it is enough.
        if (!chosen_.empty()) watch(chosen_);
        emit loadFinished();
        return;
    }
    Loaded& loaded = std::get<Loaded>(outcome);
    script_ = loaded.script;
    stamp_ = loaded.stamp;
    chosen_ = loaded.file;
    watch(loaded.file);
    if (!loaded.unchanged) {
        const std::shared_ptr<const Catalog> catalog = loaded.catalog;
        form_.translation().set({catalog, loaded.script, loaded.file, picturesFolder(loaded.file)});
        if (why == Why::Reload || why == Why::Saved)
            notice_.show(QStringLiteral("%1: read again (%2 of %3 entries translated)")
                             .arg(shownName(loaded.file))
                             .arg(catalog->translatedCount())
                             .arg(catalog->entryCount()),
                         3000);
        else
            notice_.hide();
    }
    emit loadFinished();
}

void TranslationChoice::watch(const fs::path& file) {
    // Editors save by writing the file or by replacing it (a new file renamed over it):
    // both the file and its folder are watched. A file replaced is a new file to the
    // watcher, so the paths are given again each time.
    const QStringList paths{QFile::decodeName(file.c_str()), QFile::decodeName(file.parent_path().c_str())};
    if (!watchThread_) {
        watchThread_ = new QThread;
        watchThread_->setObjectName(QStringLiteral("translation watch"));
        watcher_ = new QFileSystemWatcher;
        watcher_->moveToThread(watchThread_);
        connect(watchThread_, &QThread::finished, watcher_, &QObject::deleteLater);
        connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { if (!watched_.isEmpty()) settle.start(); });
        connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { if (!watched_.isEmpty()) settle.start(); });
        watchThread_->start();
    }
    if (watched_ != paths) watching_ = false;
    watched_ = paths;
    QFileSystemWatcher* watcher = watcher_;
    QMetaObject::invokeMethod(watcher, [this, watcher, paths] {
        const QStringList now = watcher->files() + watcher->directories();
        if (!now.isEmpty()) watcher->removePaths(now);
        watcher->addPaths(paths);
        // (This object outlives the watch thread, which it ends and waits for.)
        QMetaObject::invokeMethod(this, [this, paths] { watching_ = watched_ == paths; });
    });
}

void TranslationChoice::unwatch() {
    watched_.clear();
    watching_ = false;
    settle.stop();
    if (!watcher_) return;
    QFileSystemWatcher* watcher = watcher_;
    QMetaObject::invokeMethod(watcher, [watcher] {
        const QStringList now = watcher->files() + watcher->directories();
        if (!now.isEmpty()) watcher->removePaths(now);
    });
}

void TranslationChoice::remember(const std::optional<fs::path>& file) {
    ReaderPreferences::rememberTranslation(form_.folder().root(), PathName{file.value_or(fs::path())});
}

void TranslationChoice::discover() {
    const TranslationPlaces places = TranslationPlaces::of(form_.folder());
    std::weak_ptr<int> alive = alive_;
    runner_([this, alive, places] {
        std::vector<FoundTranslation> found = findTranslations(places);
        toWindowThread([this, alive, found = std::move(found)]() mutable {
            if (!alive.lock()) return;
            found_ = std::move(found);
            emit foundChanged();
        });
    });
}

}  // namespace tess

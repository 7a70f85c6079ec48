// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing, loading and reloading a translation under a real window: the loading happens
// off the window's thread and within a time limit, a save or F5 reads the file again,
// every bad file leaves the text as it was with one notice, the choice is remembered per
// game folder, and the game folder is never written.
#include "app/reader_preferences.h"
#include "comforts/comforts.h"
#include "comforts/settings_window.h"
#include "comforts/translation_choice.h"
#include "support/form_fixture.h"
#include "support/held_fifo.h"
#include "translation/text_template.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tess::test {
namespace {

namespace fs = std::filesystem;
using translation::ScriptEntry;

// Every file under `root` with its size and time: what a test compares before and after.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> snapshot(const fs::path& root) {
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        std::error_code ec;
        files[e.path().string()] = {e.is_regular_file(ec) ? e.file_size(ec) : 0, e.last_write_time(ec)};
    }
    return files;
}

// Runs the posted deliveries until `done`, waiting for events (never for time alone).
template <typename Done>
bool deliverUntil(Done done) {
    const QDeadlineTimer deadline(10'000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

class TranslationChoiceTest : public FormTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        game.script({QStringLiteral("海を見た。"), QStringLiteral("空が青い。"), QStringLiteral(".k")});
        start();
        auto reader = LineReader::open(game.path() / "datafile");
        entries = translation::scriptEntries(*reader);
        ASSERT_EQ(entries.size(), 2u);
        translations = game.path() / "translations";
        writePo(translations / "en.po", "EN");
    }
    void TearDown() override {
        choice.reset();
        form.reset();
        qputenv("XDG_CONFIG_HOME", oldConfig);
        qputenv("XDG_DATA_HOME", oldData);
    }

    // A translation of the test's script, each line `prefix` and a number.
    void writePo(const fs::path& file, const QString& prefix, const QString& language = QStringLiteral("en")) const {
        fs::create_directories(file.parent_path());
        int n = 0;
        const QString problem = translation::writeTranslation(
            entries, [&](const ScriptEntry&) { return prefix + QString::number(++n); },
            {language, QStringLiteral("T <t@example.org>"), QStringLiteral("English"),
             QStringLiteral("2026-01-01 00:00+0000")},
            file.string());
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    }
    // What the window shows for the first line now (empty: the original).
    QString firstLine() const { return form->translation().translate(entries[0].offset).value_or(QString()); }
    QString notice() { return choice->notice().label() && choice->notice().timer().isActive() ? choice->notice().label()->text() : QString(); }

    // A choice whose jobs wait in `held` until the test runs them, each on a thread of its
    // own, as the player's would run.
    void makeChoice() {
        choice = std::make_unique<TranslationChoice>(*form, [this](std::function<void()> job) { held.push_back(std::move(job)); });
    }
    void runHeld() {
        std::vector<std::function<void()>> jobs;
        jobs.swap(held);
        for (auto& job : jobs) {
            std::thread worker([&] {
                ranOn.push_back(std::this_thread::get_id());
                job();
            });
            worker.join();
        }
        QCoreApplication::processEvents();
    }
    void load(const std::function<void()>& start) {
        start();
        runHeld();
        ASSERT_FALSE(choice->loading());
    }

    QTemporaryDir config;
    QTemporaryDir data;
    QByteArray oldConfig, oldData;
    std::vector<ScriptEntry> entries;
    fs::path translations;
    std::unique_ptr<TranslationChoice> choice;
    std::vector<std::function<void()>> held;
    std::vector<std::thread::id> ranOn;
};

TEST_F(TranslationChoiceTest, LoadsOffTheWindowsThreadAndHandsTheResultToIt) {
    makeChoice();
    choice->choose(translations / "en.po");
    EXPECT_TRUE(choice->loading());
    EXPECT_TRUE(choice->timeLimit.isActive());
    ASSERT_EQ(held.size(), 1u);
    std::thread worker(held.front());
    worker.join();
    // Ready, but taken only by the window's own event loop.
    EXPECT_FALSE(form->translation().active());
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->translation().active());
    EXPECT_EQ(firstLine(), QStringLiteral("EN1"));
    EXPECT_FALSE(choice->timeLimit.isActive());
    EXPECT_EQ(form->translation().state().pictures, translations / "en");
    EXPECT_EQ(form->translation().language(), QStringLiteral("en"));
}

TEST_F(TranslationChoiceTest, ALoadPastItsTimeLimitIsGivenUpAndWhatItBringsLaterIsNotTaken) {
    makeChoice();
    load([&] { choice->choose(translations / "en.po"); });
    writePo(translations / "fr.po", "FR");
    choice->choose(translations / "fr.po");
    ASSERT_EQ(held.size(), 1u);
    choice->timeLimitReached();  // the disk has not answered in time
    EXPECT_FALSE(choice->loading());
    EXPECT_TRUE(notice().contains(QStringLiteral("fr.po: not read within 10 seconds"))) << notice().toStdString();
    runHeld();
    EXPECT_EQ(firstLine(), QStringLiteral("EN1"));  // the last good one stays
}

TEST_F(TranslationChoiceTest, ASaveOrF5ReadsItAgainAndAMalformedSaveKeepsTheLastGoodOneWithOneNotice) {
    makeChoice();
    load([&] { choice->choose(translations / "en.po"); });
    // Watched: the file, and its folder (editors replace the file by a rename).
    EXPECT_EQ(choice->watched(), (QStringList{QFile::decodeName((translations / "en.po").c_str()),
                                              QFile::decodeName(translations.c_str())}));
    int changes = 0;
    QObject::connect(&form->translation(), &translation::ActiveTranslation::changed, [&] { ++changes; });

    // A save the watcher reports (the real one: an editor renames a new file over it).
    ASSERT_TRUE(deliverUntil([&] { return choice->watching(); }));
    writePo(translations / "new.po", "SAVED");
    fs::rename(translations / "new.po", translations / "en.po");
    ASSERT_TRUE(deliverUntil([&] { return choice->settle.isActive(); }));
    choice->fileSettled();
    runHeld();
    EXPECT_EQ(firstLine(), QStringLiteral("SAVED1"));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(notice().contains(QStringLiteral("en.po: read again"))) << notice().toStdString();

    // Settled again with nothing saved: nothing set, nothing redrawn.
    choice->fileSettled();
    runHeld();
    EXPECT_EQ(changes, 1);

    // A malformed save: the last good one stays, and one notice names the file and line.
    {
        std::ofstream out(translations / "en.po", std::ios::app);
        out << "\nmsgid \"unterminated\nmsgstr \"\"\n";
    }
    choice->fileSettled();
    runHeld();
    EXPECT_EQ(firstLine(), QStringLiteral("SAVED1"));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(notice().startsWith(QStringLiteral("en.po, line "))) << notice().toStdString();
    // Told once: the folder changing again (an editor's backup beside it) says nothing more.
    choice->notice().hide();
    choice->fileSettled();
    runHeld();
    EXPECT_EQ(notice(), QString());

    // Mended, and F5: read again at once, through the comforts' key.
    writePo(translations / "en.po", "F5");
    tess::Comforts comforts(*form, AutoTiming{});
    EXPECT_FALSE(comforts.act({.action = ReaderAction::ReloadTranslation}));  // its own choice: none yet
    choice->reload();
    runHeld();
    EXPECT_EQ(firstLine(), QStringLiteral("F51"));
    EXPECT_EQ(changes, 2);
}

TEST_F(TranslationChoiceTest, EveryBadFileLeavesTheTextAsItWasWithOneNoticeAndTheGameFolderUntouched) {
    const fs::path bad = data.path().toStdString();
    auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(bad / name, std::ios::binary) << bytes;
        return bad / name;
    };
    const fs::path fifo = bad / "fifo.po";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    FifoRescue rescue({fifo});
    const fs::path huge = write("huge.po", "");
    ASSERT_EQ(::truncate(huge.c_str(), off_t(translation::Catalog::kMaxBytes) + 1), 0);
    const fs::path unreadable = write("locked.po", "msgid \"\"\nmsgstr \"\"\n");
    ::chmod(unreadable.c_str(), 0);
    fs::create_directories(bad / "folder.po");
    test::GameDir other;
    other.script({QStringLiteral("全く別の話。"), QStringLiteral("別の行。"), QStringLiteral(".k")});
    auto otherReader = LineReader::open(other.path() / "datafile");
    const auto otherEntries = translation::scriptEntries(*otherReader);
    const QString otherProblem = translation::writeTranslation(
        otherEntries, [](const ScriptEntry&) { return QStringLiteral("elsewhere"); }, {QStringLiteral("en"), {}, {}, {}},
        (bad / "another-game.po").string());
    ASSERT_TRUE(otherProblem.isEmpty());

    const struct {
        fs::path file;
        const char* says;
    } cases[] = {
        {bad / "missing.po", "missing.po: no such file"},
        {fifo, "fifo.po: not a regular file"},
        {bad / "folder.po", "folder.po: not a regular file"},
        {huge, "huge.po: too large"},
        {write("latin1.po", "msgid \"\"\nmsgstr \"\"\n\n#. caf\xe9\nmsgid \"a\"\nmsgstr \"b\"\n"), "latin1.po, line 4: the text is not UTF-8"},
        {write("broken.po", "msgid \"\"\nmsgstr \"\"\n\nmsgid \"a\"\nmsgstr b\n"), "broken.po, line 5:"},
        {bad / "another-game.po", "another-game.po: made for another game"},
    };
    const auto before = snapshot(game.path());
    for (const bool fromTranslation : {false, true}) {
        makeChoice();
        if (fromTranslation) load([&] { choice->choose(translations / "en.po"); });
        for (const auto& c : cases) {
            load([&] { choice->choose(c.file); });
            EXPECT_EQ(firstLine(), fromTranslation ? QStringLiteral("EN1") : QString()) << c.says;
            EXPECT_TRUE(notice().startsWith(QString::fromUtf8(c.says))) << c.says << " / " << notice().toStdString();
        }
        // Unreadable, unless the tests run as root (who reads everything).
        if (::geteuid() != 0) {
            load([&] { choice->choose(unreadable); });
            EXPECT_TRUE(notice().startsWith(QStringLiteral("locked.po: cannot be read"))) << notice().toStdString();
        }
        // A language no translation is found for.
        load([&] { choice->startWith(TranslationArgument{{}, QStringLiteral("de")}); });
        EXPECT_TRUE(notice().startsWith(QStringLiteral("de: no translation of this language"))) << notice().toStdString();
        EXPECT_EQ(firstLine(), fromTranslation ? QStringLiteral("EN1") : QString());
    }
    EXPECT_FALSE(rescue.neededRescue());
    EXPECT_EQ(snapshot(game.path()), before);
}

TEST_F(TranslationChoiceTest, TheChoiceIsRememberedForEachGameFolderAndTheCommandLineIsForOneRun) {
    makeChoice();
    load([&] { choice->choose(translations / "en.po"); });
    EXPECT_EQ(ReaderPreferences().translationFor(game.path()), PathName{translations / "en.po"});
    GameDir another;
    EXPECT_EQ(ReaderPreferences().translationFor(another.path()), std::nullopt);

    // The next start finds it again.
    choice.reset();
    form->translation().clear();
    makeChoice();
    load([&] { choice->startWith(std::nullopt); });
    EXPECT_EQ(firstLine(), QStringLiteral("EN1"));

    // The command line's, by language code, for this run only.
    writePo(fs::path(data.path().toStdString()) / "tessaroon/translations/fr.po", "FR");
    choice.reset();
    makeChoice();
    const fs::path fr = fs::path(data.path().toStdString()) / "tessaroon/translations/fr.po";
    load([&] { choice->startWith(TranslationArgument{PathName{fr}, {}}); });
    EXPECT_EQ(firstLine(), QStringLiteral("FR1"));
    EXPECT_EQ(ReaderPreferences().translationFor(game.path()), PathName{translations / "en.po"});
    // "ja" is the original, whatever was chosen.
    choice.reset();
    form->translation().clear();
    makeChoice();
    choice->startWith(TranslationArgument{{}, QStringLiteral("ja")});
    EXPECT_TRUE(held.empty());
    EXPECT_FALSE(form->translation().active());

    // 日本語 chosen is remembered too.
    choice->chooseOriginal();
    EXPECT_EQ(ReaderPreferences().translationFor(game.path()), PathName{});
    EXPECT_TRUE(choice->watched().isEmpty());
}

TEST_F(TranslationChoiceTest, TheSettingsWindowListsJapaneseAndTheTranslationsFoundAndChoosesOne) {
    writePo(fs::path(data.path().toStdString()) / "tessaroon/translations/fr.po", "FR", QStringLiteral("fr"));
    tess::Comforts comforts(*form, AutoTiming{});
    addSettingsItem(*form, *form->config, comforts, nullptr);
    form->config->actions().constLast()->trigger();
    auto* window = form->findChild<SettingsWindow*>();
    ASSERT_TRUE(window);
    ASSERT_TRUE(deliverUntil([&] { return window->language->count() == 3; }));
    EXPECT_EQ(window->language->itemText(0), QStringLiteral("日本語"));
    EXPECT_EQ(window->language->itemText(1), QStringLiteral("Français (fr.po)"));
    EXPECT_EQ(window->language->currentIndex(), 0);
    const int english = window->language->findText(QStringLiteral("English (en.po)"));
    ASSERT_EQ(english, 2);
    window->language->setCurrentIndex(english);
    emit window->language->activated(english);
    ASSERT_TRUE(deliverUntil([&] { return form->translation().active(); }));
    EXPECT_EQ(firstLine(), QStringLiteral("EN1"));
    EXPECT_EQ(window->language->currentIndex(), english);
    // F5 now reads it again.
    EXPECT_TRUE(comforts.act({.action = ReaderAction::ReloadTranslation}));
    ASSERT_TRUE(deliverUntil([&] { return !comforts.translations().loading(); }));
    window->language->setCurrentIndex(0);
    emit window->language->activated(0);
    EXPECT_FALSE(form->translation().active());
    EXPECT_EQ(ReaderPreferences().translationFor(game.path()), PathName{});
}

TEST_F(TranslationChoiceTest, ATranslationsPicturesReplaceTheGamesOnlyWhileItIsActive) {
    game.picture("Data/題名.jpg", Qt::blue);
    game.picture("translations/en/DATA/題名.JPG", Qt::red);
    game.write("translations/fr/Data/題名.jpg", "damaged");
    writePo(translations / "fr.po", "FR");
    const auto titleIn = [&](const std::optional<fs::path>& po) {
        start();
        if (po) {
            auto read = translation::Catalog::read(*po);
            EXPECT_TRUE(std::holds_alternative<translation::Catalog>(read));
            form->translation().set({std::make_shared<translation::Catalog>(std::get<translation::Catalog>(std::move(read))),
                                     std::make_shared<std::vector<ScriptEntry>>(entries), *po,
                                     translation::picturesFolder(*po)});
        }
        toTitle();
        return shown();
    };
    EXPECT_TRUE(near(titleIn(std::nullopt), Qt::blue));
    EXPECT_TRUE(near(titleIn(translations / "en.po"), Qt::red));
    EXPECT_TRUE(near(titleIn(translations / "fr.po"), Qt::blue));  // damaged: the game's own
}

}  // namespace
}  // namespace tess::test

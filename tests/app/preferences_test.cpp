// SPDX-License-Identifier: GPL-3.0-or-later
// The player's preferences file as the player finds it: yes-or-no lines read strictly,
// numbers kept in their ranges, and a file far larger than ours left alone.
#include "app/preferences.h"
#include "app/reader_preferences.h"
#include "comforts/comforts.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace tess::test {
namespace {

// Each test works on a preferences file in a temporary folder, reached both through
// XDG_CONFIG_HOME and through QSettings' user path, and the environment is put back afterwards.
class Preferences : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        // Whether the variable was set is kept apart from its value, because a variable that is
        // set but empty and one that is unset are restored differently.
        oldConfigHome = qgetenv("XDG_CONFIG_HOME");
        hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        // Both ways to the file (the check before it is opened, and Qt's own) lead here.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        // Asserted so that no test goes on while the path would still lead to the real file.
        ASSERT_EQ(preferencesPath(), config.filePath(QStringLiteral("Tessaroon/Tessaroon.conf")));
        // The file's own folder is made here so that writeFile's open can succeed.
        QDir().mkpath(config.filePath(QStringLiteral("Tessaroon")));
    }
    void TearDown() override {
        if (hadConfigHome) qputenv("XDG_CONFIG_HOME", oldConfigHome);
        else qunsetenv("XDG_CONFIG_HOME");
    }
    // Truncates and rewrites the whole file, then stamps it one, two, three seconds ahead on
    // successive calls, so even a rewrite of the same size reads as a changed file.
    void writeFile(const QByteArray& text) {
        QFile f(preferencesPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.flush();
        // Qt keeps a parsed file while its size and time stay the same: each one written
        // here is a new one to it.
        f.setFileTime(QDateTime::currentDateTime().addSecs(++written), QFileDevice::FileModificationTime);
    }
    // SHA-256 of the file's bytes, or an empty array if it cannot be opened; equal hashes show
    // that the file was not rewritten.
    QByteArray fileHash() {
        QFile f(preferencesPath());
        if (!f.open(QIODevice::ReadOnly)) return {};
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(&f);
        return hash.result();
    }

    QTemporaryDir config;
    QByteArray oldConfigHome;
    bool hadConfigHome = false;
    // Counts the writes, so each writeFile stamps a later time than the one before.
    int written = 0;
};

TEST_F(Preferences, YesOrNoIsReadStrictlyAnythingElseIsTheDefault) {
    // whenDefaultNo and whenDefaultYes are the flag as read with a default of false and of true.
    // Only true, false, 1 and 0 decide; "yes", "TRUE", "2", a quoted empty string, a list or an
    // invalid variant fall back to the default, so "yes" reads false in the first column and true
    // in the second.
    const struct {
        const char* line;
        bool whenDefaultNo, whenDefaultYes;
    } cases[] = {
        {"true", true, true},   {"false", false, false}, {"1", true, true},        {"0", false, false},
        {"nan", false, true},   {"yes", false, true},    {"TRUE", false, true},   {"2", false, true},
        {"\"\"", false, true},  {"true, false", false, true},
        {"@Invalid()", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        writeFile(QByteArray("[text]\nspeak=") + c.line + "\n");
        // readSpeakMode reads with the default off, so it must match the first column.
        EXPECT_EQ(readSpeakMode(), c.whenDefaultNo);
        const auto preferences = openPreferences();
        EXPECT_EQ(preferenceFlag(*preferences, QStringLiteral("text/speak"), false), c.whenDefaultNo);
        EXPECT_EQ(preferenceFlag(*preferences, QStringLiteral("text/speak"), true), c.whenDefaultYes);
    }
    // What we write ourselves reads back.
    writeFile({});
    // Each value written by rememberPreference must come back from readSpeakMode, first on, then
    // off.
    for (const bool on : {true, false}) {
        rememberPreference(QStringLiteral("text/speak"), on);
        EXPECT_EQ(readSpeakMode(), on);
    }
}

// A file of more than a megabyte (no real one comes near) is neither read nor rewritten:
// the defaults are used, and a remembered key does not touch it.
TEST_F(Preferences, AFileFarLargerThanOursIsLeftAloneAndTheDefaultsAreUsed) {
    // The header is 60 bytes and the pad is kMaxPreferencesBytes plus a newline, so the file is 61
    // bytes over the bound; its true lines must still read as the defaults, which are off.
    QByteArray huge = "[text]\nspeak=true\nclipboard=true\n[skip]\nall=true\n[pad]\nfill=";
    huge += QByteArray(int(kMaxPreferencesBytes), 'x') + "\n";
    writeFile(huge);
    const QByteArray before = fileHash();
    EXPECT_FALSE(readSpeakMode());
    EXPECT_FALSE(readClipboardMode());
    EXPECT_FALSE(readSkipAll());
    rememberPreference(QStringLiteral("text/clipboard"), false);
    // Remembering a key must leave the oversized file byte for byte as it was.
    EXPECT_EQ(fileHash(), before);

    // Just within the bound, it is ours as ever.
    writeFile("[text]\nspeak=true\n[pad]\nfill=" + QByteArray(int(kMaxPreferencesBytes) - 64, 'x') + "\n");
    // This file is 29 header bytes, the pad and a newline, kMaxPreferencesBytes - 34 in all, so it
    // is read and speak=true counts.
    EXPECT_TRUE(readSpeakMode());
}

// Each key's line as the file holds it ("window/scale" is "scale=" under "[window]").
QByteArray line(const char* key, const QByteArray& value) {
    // For "window/scale" and "3" this gives "[window]\nscale=3\n": the key is cut at its first
    // slash.
    const QByteArray k(key);
    const qsizetype slash = k.indexOf('/');
    return "[" + k.left(slash) + "]\n" + k.mid(slash + 1) + "=" + value + "\n";
}

using Prefs = ReaderPreferences;
// The comforts' timing bounds must equal the ReaderPreferences ranges; if one side changes alone,
// the tests no longer build.
static_assert(kMinPageMs == Prefs::autoPageMs.least && kMaxPageMs == Prefs::autoPageMs.most &&
              kMinCharMs == Prefs::autoCharMs.least && kMaxCharMs == Prefs::autoCharMs.most);

TEST_F(Preferences, ReaderPreferencesReadDefaultsClampNumbersAndTakeOddValuesForTheDefault) {
    // The keys go into a set, and a set smaller than the list means two preferences share a key.
    std::set<std::string> keys(Prefs::keys.begin(), Prefs::keys.end());
    EXPECT_EQ(keys.size(), Prefs::keys.size()) << "a key used twice";

    // Nothing in the file: every default.
    writeFile({});
    {
        const Prefs p;
        EXPECT_EQ(p.number(Prefs::scale), 1);
        EXPECT_EQ(p.choice(Prefs::fit), 0);
        EXPECT_EQ(p.number(Prefs::autoPageMs), AutoTiming{}.pageMs);
        EXPECT_EQ(p.number(Prefs::autoCharMs), AutoTiming{}.charMs);
        for (const FlagPreference* f : {&Prefs::fullScreen, &Prefs::resizable, &Prefs::skipAll, &Prefs::clipboard,
                                        &Prefs::speak, &Prefs::saveNotice, &Prefs::bilingual, &Prefs::sendBoth,
                                        &Prefs::translatorView})
            EXPECT_FALSE(p.flag(*f)) << f->key;
    }

    const NumberPreference* const scale = &Prefs::scale;
    const NumberPreference* const pageMs = &Prefs::autoPageMs;
    const NumberPreference* const charMs = &Prefs::autoCharMs;
    // Numbers outside a range are taken to its nearest end: page time 20 reads 500 and 99999 reads
    // 10000, and character time 250 reads 200. Text that is not a whole number, such as "two",
    // "2.5" or an invalid variant, gives the default instead.
    const struct {
        const NumberPreference* number;
        QByteArray written;
        int read;
    } numbers[] = {
        {scale, "3", 3},        {scale, "0", 1},         {scale, "9", 4},         {scale, "-2", 1},
        {scale, "two", 1},      {scale, "2.5", 1},       {scale, "\"\"", 1},
        {pageMs, "800", 800},   {pageMs, "20", 500},     {pageMs, "99999", 10'000}, {pageMs, "abc", 1500},
        {charMs, "0", 0},       {charMs, "-1", 0},       {charMs, "250", 200},    {charMs, "@Invalid()", 60},
    };
    for (const auto& c : numbers) {
        SCOPED_TRACE(std::string(c.number->key) + "=" + c.written.toStdString());
        writeFile(line(c.number->key, c.written));
        EXPECT_EQ(Prefs().number(*c.number), c.read);
    }
    const struct {
        QByteArray written;
        int read;
    } fits[] = {{"sharp", 0}, {"smooth", 1}, {"whole", 2}, {"Smooth", 0}, {"", 0}, {"2", 0}};
    // Fit is written by name and read case-sensitively: "Smooth", an empty value and the index "2"
    // all give the first choice, 0.
    for (const auto& c : fits) {
        SCOPED_TRACE(c.written.toStdString());
        writeFile(line(Prefs::fit.key, c.written));
        EXPECT_EQ(Prefs().choice(Prefs::fit), c.read);
    }

    // The comforts read the same keys with the same defaults and ranges.
    for (const QByteArray& value : {QByteArray("true"), QByteArray("yes"), QByteArray("5"), QByteArray("-5"),
                                    QByteArray("700"), QByteArray("20000")}) {
        SCOPED_TRACE(value.toStdString());
        QByteArray file;
        for (const char* key : {Prefs::skipAll.key, Prefs::clipboard.key, Prefs::speak.key, Prefs::saveNotice.key,
                                Prefs::autoPageMs.key, Prefs::autoCharMs.key})
            file += line(key, value);
        // The same value goes under six keys at once, flags and numbers alike, so each comparison
        // below checks both readers on a value that one of them may refuse.
        writeFile(file);
        const Prefs p;
        EXPECT_EQ(readSkipAll(), p.flag(Prefs::skipAll));
        EXPECT_EQ(readClipboardMode(), p.flag(Prefs::clipboard));
        EXPECT_EQ(readSpeakMode(), p.flag(Prefs::speak));
        EXPECT_EQ(readSaveNotice(), p.flag(Prefs::saveNotice));
        EXPECT_EQ(readAutoTiming().pageMs, p.number(Prefs::autoPageMs));
        EXPECT_EQ(readAutoTiming().charMs, p.number(Prefs::autoCharMs));
    }
}

// remember keeps values in range before writing: scale 9 is stored as 4 and character time -3 as
// 0, while fit 2 is stored by its name, whole, and a flag as true.
TEST_F(Preferences, ReaderPreferencesRememberedAreWrittenInRangeAndByName) {
    writeFile({});
    Prefs::remember(Prefs::scale, 9);
    Prefs::remember(Prefs::autoCharMs, -3);
    Prefs::remember(Prefs::fit, 2);
    Prefs::remember(Prefs::resizable, true);
    // Opened as a plain INI file on the same path, so the stored text itself is checked rather
    // than what the readers make of it.
    const QSettings file(preferencesPath(), QSettings::IniFormat);
    EXPECT_EQ(file.value(QLatin1String(Prefs::scale.key)).toString(), "4");
    EXPECT_EQ(file.value(QLatin1String(Prefs::autoCharMs.key)).toString(), "0");
    EXPECT_EQ(file.value(QLatin1String(Prefs::fit.key)).toString(), "whole");
    EXPECT_EQ(file.value(QLatin1String(Prefs::resizable.key)).toString(), "true");
    const Prefs p;
    EXPECT_EQ(p.number(Prefs::scale), 4);
    EXPECT_EQ(p.choice(Prefs::fit), 2);
    EXPECT_TRUE(p.flag(Prefs::resizable));
}

}  // namespace
}  // namespace tess::test

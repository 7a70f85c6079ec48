// SPDX-License-Identifier: GPL-3.0-or-later
// The player's preferences file as the player finds it: yes-or-no lines read strictly,
// and a file far larger than ours left alone.
#include "app/preferences.h"
#include "comforts/comforts.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tess::test {
namespace {

class Preferences : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        oldConfigHome = qgetenv("XDG_CONFIG_HOME");
        hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        // Both ways to the file (the check before it is opened, and Qt's own) lead here.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        ASSERT_EQ(preferencesPath(), config.filePath(QStringLiteral("Tessaroon/Tessaroon.conf")));
        QDir().mkpath(config.filePath(QStringLiteral("Tessaroon")));
    }
    void TearDown() override {
        if (hadConfigHome) qputenv("XDG_CONFIG_HOME", oldConfigHome);
        else qunsetenv("XDG_CONFIG_HOME");
    }
    void writeFile(const QByteArray& text) {
        QFile f(preferencesPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.flush();
        // Qt keeps a parsed file while its size and time stay the same: each one written
        // here is a new one to it.
        f.setFileTime(QDateTime::currentDateTime().addSecs(++written), QFileDevice::FileModificationTime);
    }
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
    int written = 0;
};

TEST_F(Preferences, YesOrNoIsReadStrictlyAnythingElseIsTheDefault) {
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
        EXPECT_EQ(readSpeakMode(), c.whenDefaultNo);
        const auto preferences = openPreferences();
        EXPECT_EQ(preferenceFlag(*preferences, QStringLiteral("text/speak"), false), c.whenDefaultNo);
        EXPECT_EQ(preferenceFlag(*preferences, QStringLiteral("text/speak"), true), c.whenDefaultYes);
    }
    // What we write ourselves reads back.
    writeFile({});
    for (const bool on : {true, false}) {
        rememberPreference(QStringLiteral("text/speak"), on);
        EXPECT_EQ(readSpeakMode(), on);
    }
}

// A file of more than a megabyte (no real one comes near) is neither read nor rewritten:
// the defaults are used, and a remembered key does not touch it.
TEST_F(Preferences, AFileFarLargerThanOursIsLeftAloneAndTheDefaultsAreUsed) {
    QByteArray huge = "[text]\nspeak=true\nclipboard=true\n[skip]\nall=true\n[pad]\nfill=";
    huge += QByteArray(int(kMaxPreferencesBytes), 'x') + "\n";
    writeFile(huge);
    const QByteArray before = fileHash();
    EXPECT_FALSE(readSpeakMode());
    EXPECT_FALSE(readClipboardMode());
    EXPECT_FALSE(readSkipAll());
    rememberPreference(QStringLiteral("text/clipboard"), false);
    EXPECT_EQ(fileHash(), before);

    // Just within the bound, it is ours as ever.
    writeFile("[text]\nspeak=true\n[pad]\nfill=" + QByteArray(int(kMaxPreferencesBytes) - 64, 'x') + "\n");
    EXPECT_TRUE(readSpeakMode());
}

}  // namespace
}  // namespace tess::test

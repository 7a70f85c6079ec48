// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player's own preferences (the window's scale, the full screen ...), kept for the
// user in the configuration folder (XDG: ~/.config/Tessaroon/Tessaroon.conf), never in
// the game folder: the game's own files stay exactly what the game writes. This is the
// file; its keys, their defaults and ranges are app/reader_preferences.h.

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <memory>
#include <sys/stat.h>

namespace tess {

// Where the preferences live: $XDG_CONFIG_HOME/Tessaroon/Tessaroon.conf.
inline QString preferencesPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Tessaroon/Tessaroon.conf");
}

// Far more than any real preferences file: a few dozen short lines.
constexpr qint64 kMaxPreferencesBytes = 1 << 20;

// A preferences file that is something else than a file (a FIFO would hold the start
// forever, a device could be anything), or one far larger than ours ever are (read and
// rewritten whole on each remembered key), is left alone: the player starts with its
// defaults and remembers nothing this time.
inline std::unique_ptr<QSettings> openPreferences() {
    struct stat st {};
    const QByteArray path = QFile::encodeName(preferencesPath());
    if (::stat(path.constData(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_size > kMaxPreferencesBytes))
        return std::make_unique<QSettings>(QStringLiteral("/dev/null/Tessaroon.conf"), QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tessaroon"),
                                       QStringLiteral("Tessaroon"));
}

// A yes-or-no preference as we write it (true, false; 1, 0 by hand); anything else is
// taken for a damaged line and gives `fallback`.
inline bool preferenceFlag(const QSettings& preferences, const QString& key, bool fallback) {
    const QVariant value = preferences.value(key);
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::Bool) return fallback;
    const QString text = value.toString().trimmed();
    if (text == QLatin1String("true") || text == QLatin1String("1")) return true;
    if (text == QLatin1String("false") || text == QLatin1String("0")) return false;
    return fallback;
}

// Remembers one choice the player made, at once.
inline void rememberPreference(const QString& key, const QVariant& value) {
    const auto preferences = openPreferences();
    preferences->setValue(key, value);
    preferences->sync();
}

}  // namespace tess

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/reader_preferences.h"

#include "app/preferences.h"

#include <QCryptographicHash>

namespace tess {

// The file is opened once per object; flag, number, choice and translationFor read through it,
// while the static remember calls write through rememberPreference instead.
ReaderPreferences::ReaderPreferences() : file_(openPreferences()) {}
ReaderPreferences::~ReaderPreferences() = default;
ReaderPreferences::ReaderPreferences(ReaderPreferences&&) noexcept = default;

bool ReaderPreferences::flag(const FlagPreference& p) const {
    return preferenceFlag(*file_, QLatin1String(p.key), p.fallback);
}

int ReaderPreferences::number(const NumberPreference& p) const {
    bool ok = false;
    // A stored value that is no whole number leaves ok false and reads as the fallback; one out of
    // range is clamped, so autoCharMs stored as 500 reads as 200.
    const int value = file_->value(QLatin1String(p.key)).toInt(&ok);
    return ok ? p.clamped(value) : p.fallback;
}

int ReaderPreferences::choice(const ChoicePreference& p) const {
    const QString name = file_->value(QLatin1String(p.key)).toString();
    // A missing or unknown name matches none of the names and reads as index 0, the default.
    for (std::size_t i = 0; i < p.names.size(); ++i)
        if (name == QLatin1String(p.names[i])) return int(i);
    return 0;
}

void ReaderPreferences::remember(const FlagPreference& p, bool on) { rememberPreference(QLatin1String(p.key), on); }

void ReaderPreferences::remember(const NumberPreference& p, int value) {
    rememberPreference(QLatin1String(p.key), p.clamped(value));
}

void ReaderPreferences::remember(const ChoicePreference& p, int index) {
    // An index outside the names is written as the first name: fit with 5 stores "sharp".
    if (index < 0 || std::size_t(index) >= p.names.size()) index = 0;
    rememberPreference(QLatin1String(p.key), QString::fromLatin1(p.names[std::size_t(index)]));
}

QString ReaderPreferences::translationKey(const std::filesystem::path& gameFolder) {
    const std::string& path = gameFolder.native();
    // The path's native bytes are hashed, and the key keeps 16 of the 64 hex digits.
    const QByteArray hash =
        QCryptographicHash::hash(QByteArrayView(path.data(), qsizetype(path.size())), QCryptographicHash::Sha256).toHex();
    return QLatin1String(translation.key) + QLatin1Char('/') + QString::fromLatin1(hash.left(16));
}

std::optional<PathName> ReaderPreferences::translationFor(const std::filesystem::path& gameFolder) const {
    const QVariant value = file_->value(translationKey(gameFolder));
    // An absent key means no choice was made, unlike a stored empty path, which means the
    // original.
    if (!value.isValid()) return std::nullopt;
    return PathName::fromStored(value);
}

void ReaderPreferences::rememberTranslation(const std::filesystem::path& gameFolder, const PathName& file) {
    rememberPreference(translationKey(gameFolder), file.path.empty() ? QVariant(QString()) : file.stored());
}

}  // namespace tess

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/translations.h"

#include "translation/active_translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <vector>

namespace tess {

QTranslator* loadQtTranslations(const QLocale& locale) {
    // "qt_<lang>" gathers the base and the other modules' catalogues.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

void useQtTranslations() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    loadQtTranslations(QLocale::system());
}

namespace {

// Where the build puts the compiled catalogues (i18n/tessaroon_<lang>.ts), in the
// program's resources.
const QString kCatalogues = QStringLiteral(":/i18n");
const QString kCataloguePrefix = QStringLiteral("tessaroon_");

// "en-GB", "pt_BR", "ja-Jpan-JP" -> "en", "pt", "ja".
QString primaryLanguage(const QString& tag) {
    return tag.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
}

QTranslator*& installedTranslator() {
    static QTranslator* translator = nullptr;
    return translator;
}

QString& installedLanguage() {
    static QString language;
    return language;
}

// What whenLanguageChanges was given, for as long as its owner lives.
struct LanguageWatch {
    QPointer<QObject> owner;
    std::function<void()> apply;
};
// (Those of owners gone are dropped as the list is used.)
std::vector<LanguageWatch>& languageWatches() {
    static std::vector<LanguageWatch> watches;
    std::erase_if(watches, [](const LanguageWatch& w) { return w.owner.isNull(); });
    return watches;
}

void tellLanguageWatches() {
    // (A copy: what one of them does may add another.)
    const std::vector<LanguageWatch> now = languageWatches();
    for (const LanguageWatch& w : now)
        if (w.owner) w.apply();
}

}  // namespace

QStringList playerCatalogues() {
    QStringList languages;
    const QStringList files =
        QDir(kCatalogues).entryList({kCataloguePrefix + QStringLiteral("*.qm")}, QDir::Files, QDir::Name);
    for (const QString& file : files)
        languages << file.mid(kCataloguePrefix.size()).chopped(3);
    return languages;
}

QString playerLanguageFor(const QString& gameLanguage, const QStringList& desktopLanguages) {
    const QStringList catalogues = playerCatalogues();
    QStringList wanted;
    if (!gameLanguage.isEmpty()) wanted << gameLanguage;
    wanted << desktopLanguages;
    for (const QString& tag : wanted) {
        const QString language = primaryLanguage(tag);
        if (language == QLatin1String("ja")) return QString();
        if (catalogues.contains(language)) return language;
    }
    if (gameLanguage.isEmpty() || !catalogues.contains(QStringLiteral("en"))) return QString();
    return QStringLiteral("en");
}

QStringList desktopLanguages() {
    const QLocale desktop = QLocale::system();
    // As gettext does: a C locale (LANG=C, C.UTF-8, POSIX) asks for no language, whatever
    // LANGUAGE says.
    if (desktop.language() == QLocale::C) return {};
    return desktop.uiLanguages();
}

QString installPlayerLanguage(const QString& gameLanguage, const QStringList& desktop) {
    const QString language = playerLanguageFor(gameLanguage, desktop);
    if (language == installedLanguage() && (language.isEmpty() || installedTranslator())) return language;
    QTranslator*& translator = installedTranslator();
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    installedLanguage().clear();
    if (!language.isEmpty()) {
        auto* next = new QTranslator(QCoreApplication::instance());
        // (Built in: read from memory, no disk.)
        if (next->load(kCataloguePrefix + language, kCatalogues)) {
            QCoreApplication::installTranslator(next);
            translator = next;
            installedLanguage() = language;
        } else {
            delete next;
        }
    }
    tellLanguageWatches();
    return installedLanguage();
}

QString playerLanguage() { return installedLanguage(); }

void followGameTranslation(translation::ActiveTranslation& game, const QStringList& desktop) {
    installPlayerLanguage(game.language(), desktop);
    QObject::connect(&game, &translation::ActiveTranslation::changed, &game,
                     [&game, desktop] { installPlayerLanguage(game.language(), desktop); });
}

void whenLanguageChanges(QObject* owner, std::function<void()> apply) {
    apply();
    languageWatches().push_back({owner, std::move(apply)});
}

}  // namespace tess

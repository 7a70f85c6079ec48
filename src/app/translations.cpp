// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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

}  // namespace tess

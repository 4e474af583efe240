/*
 * Keeps at most one Qt translator installed on the application, owned by a function-local holder
 * together with the language it was loaded for, so apply can swap it and skip a repeated request.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

std::unique_ptr<QTranslator>& installed() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

int& installedLanguage() {
    // -2 is no language index; a translator is never held at the start, so the first apply loads
    // one.
    static int language = -2;
    return language;
}

} // namespace

QString QtTranslations::localeName(int language) {
    switch (language) {
    case 0:
        return QStringLiteral("zh_CN");
    case 1:
        return QStringLiteral("zh_TW");
    default:
        return QStringLiteral("en");
    }
}

bool QtTranslations::apply(int language) {
    // Both checks are needed: after a failed load the language is recorded but no translator is
    // held, so a later call for it tries again.
    if (installedLanguage() == language && installed())
        return true;
    if (installed()) {
        QCoreApplication::removeTranslator(installed().get());
        installed().reset();
    }
    // The old translator is already removed here, so a failed load leaves Qt on its built-in
    // English.
    installedLanguage() = language;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(localeName(language)), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed() = std::move(translator);
    return true;
}

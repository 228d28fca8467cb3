#include "platform/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>
#include <memory>

namespace {

const QString ProgramName = QStringLiteral("corvelle");

bool isSourceLanguage(const QString &language)
{
    const QLocale locale(language);
    return locale.language() == QLocale::English || locale.language() == QLocale::C;
}

} // namespace

namespace Translations {

QStringList folders(const QString &programFolder)
{
    const QDir program(programFolder);
    return { program.filePath(QStringLiteral("translations")),
             QDir::cleanPath(program.filePath(QStringLiteral("../share/corvelle/translations"))) };
}

QString install(const QStringList &languages, const QStringList &folders)
{
    // English has texts of its own only where a number decides the form ("1 entry", "2
    // entries"); they stand under any translation, which takes their place where it has one.
    auto english = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (std::any_of(folders.cbegin(), folders.cend(), [&](const QString &folder) {
            return english->load(ProgramName + u"_en"_qs, folder);
        }))
        QCoreApplication::installTranslator(english.release());
    for (const QString &language : languages) {
        if (isSourceLanguage(language))
            return {};
        // de_AT: corvelle_de_AT.qm if there is one, else corvelle_de.qm (QTranslator's own
        // fallback).
        const QString name = QLocale(language).name();
        auto own = std::make_unique<QTranslator>(QCoreApplication::instance());
        const bool found
            = std::any_of(folders.cbegin(), folders.cend(), [&](const QString &folder) {
                  return own->load(ProgramName + u'_' + name, folder);
              });
        if (!found)
            continue;
        QCoreApplication::installTranslator(own.release());
        // Qt's own texts: missing ones simply stay English.
        auto qt = std::make_unique<QTranslator>(QCoreApplication::instance());
        if (qt->load(QStringLiteral("qtbase_") + name,
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qt.release());
        return name;
    }
    return {};
}

} // namespace Translations

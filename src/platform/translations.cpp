#include "platform/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

const QString ProgramName = QStringLiteral("corvelle");

// The names to try for one language, most specific first: de-AT gives de_AT, then de.
QStringList candidates(const QString &language)
{
    const QString name = QLocale(language).name();
    const QString bare = name.section(u'_', 0, 0);
    return name == bare ? QStringList { bare } : QStringList { name, bare };
}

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
    for (const QString &language : languages) {
        if (isSourceLanguage(language))
            return {};
        for (const QString &name : candidates(language)) {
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
    }
    return {};
}

} // namespace Translations

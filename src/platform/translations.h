#pragma once

#include <QStringList>

// The program's texts in the user's language: the first of the languages the locale asks for
// (LANGUAGE, then LC_ALL, LC_MESSAGES and LANG) that the program has a translation for, together
// with Qt's own texts (standard buttons, the file dialog) in that language. English, the
// language the program is written in, ends the search: LANGUAGE=en shows the English texts.
namespace Translations {

// The folders a translation is looked for in: translations/ beside the program, then the
// installed data folder beside the program's.
QStringList folders(const QString &programFolder);

// Installs the translation for the languages, best first (as QLocale::uiLanguages() gives them),
// from the first of the folders that has it; the locale's name installed ("de_AT", served by
// corvelle_de.qm when there is no corvelle_de_AT.qm), or an empty string when the texts stay
// English.
QString install(const QStringList &languages, const QStringList &folders);

} // namespace Translations

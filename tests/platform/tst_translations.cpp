/*
 * Checks Translations::install and the translated texts it makes available. install walks the
 * requested languages in order and installs the first one that has a translation in the given
 * folders. It returns that locale name, or an empty string when an English variant comes first or
 * nothing matches. cleanup deletes every QTranslator owned by the application after each data row,
 * so the next row starts untranslated. The second test checks that counted texts pick their
 * singular or plural form through the %n mechanism of QCoreApplication::translate.
 */
#include "platform/translations.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

class tst_Translations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Destroying a QTranslator also removes it from the application, which undoes the previous
    // row's install.
    void cleanup() { qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator *>()); }

    void theFirstLanguageWithATranslationWins_data();
    void theFirstLanguageWithATranslationWins();
    void numbersChooseTheirForm_data();
    void numbersChooseTheirForm();
};

void tst_Translations::theFirstLanguageWithATranslationWins_data()
{
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("caption");
    const QString german = u"Passwort erforderlich"_qs;
    const QString english = u"Password Required"_qs;
    // A hyphenated tag comes back as the underscore locale name, e.g. "de-DE" gives "de_DE" and
    // "de-AT" gives "de_AT".
    QTest::newRow("German") << QStringList { u"de-DE"_qs } << u"de_DE"_qs << german;
    QTest::newRow("a German region") << QStringList { u"de-AT"_qs } << u"de_AT"_qs << german;
    // French has no translation, so the search moves on to "de". The result names the full locale
    // "de_DE", not the bare tag.
    QTest::newRow("none for French, then German")
        << QStringList { u"fr-FR"_qs, u"de"_qs } << u"de_DE"_qs << german;
    // English listed first ends the search even though German follows, so nothing is installed and
    // the source text shows.
    QTest::newRow("English first") << QStringList { u"en"_qs, u"de-DE"_qs } << QString() << english;
    QTest::newRow("British English") << QStringList { u"en-GB"_qs } << QString() << english;
    // The C locale is treated like English: no translator, source text.
    QTest::newRow("the C locale") << QStringList { u"C"_qs } << QString() << english;
    QTest::newRow("nothing known") << QStringList { u"fr"_qs, u"ja"_qs } << QString() << english;
}

void tst_Translations::theFirstLanguageWithATranslationWins()
{
    QFETCH(QStringList, languages);
    QFETCH(QString, installed);
    QFETCH(QString, caption);
    // PROGRAM_FOLDER comes from the build and is where the translation files are searched for.
    const QStringList folders = Translations::folders(QStringLiteral(PROGRAM_FOLDER));
    QCOMPARE(Translations::install(languages, folders), installed);
    QCOMPARE(QCoreApplication::translate("frmPass", "Password Required"), caption);
    // The vault's own texts are never the translation's business.
    QCOMPARE(QCoreApplication::translate("frmPass", "data.enc"), u"data.enc"_qs);
}

void tst_Translations::numbersChooseTheirForm_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("texts"); // for 1, 2 and 0
    // The list's own first text keeps its one wording in English, as it always had.
    QTest::newRow("English") << u"en-GB"_qs
                             << QStringList {
                                    u"Loaded 1 entries|Restored 1 entry.  Data saved."_qs,
                                    u"Loaded 2 entries|Restored 2 entries.  Data saved."_qs,
                                    u"Loaded 0 entries|Restored 0 entries.  Data saved."_qs
                                };
    QTest::newRow("German")
        << u"de-DE"_qs
        << QStringList {
               u"1 Eintrag geladen|1 Eintrag wiederhergestellt.  Daten gespeichert."_qs,
               u"2 Eintr\u00e4ge geladen|2 Eintr\u00e4ge wiederhergestellt.  Daten gespeichert."_qs,
               u"0 Eintr\u00e4ge geladen|0 Eintr\u00e4ge wiederhergestellt.  Daten gespeichert."_qs
           };
}

void tst_Translations::numbersChooseTheirForm()
{
    QFETCH(QString, language);
    QFETCH(QStringList, texts);
    // The row's language is installed here, and cleanup removes it again afterwards.
    Translations::install({ language }, Translations::folders(QStringLiteral(PROGRAM_FOLDER)));
    // The counts are in the same order as the texts column: 1, 2, 0.
    const int counts[] = { 1, 2, 0 };
    for (int i = 0; i < 3; ++i)
        QCOMPARE(
            QCoreApplication::translate("VaultOperations", "Loaded %n entries", nullptr, counts[i])
                + u'|'
                + QCoreApplication::translate("EntryCommands", "Restored %n entries.  Data saved.",
                                              nullptr, counts[i]),
            texts[i]);
}

QTEST_GUILESS_MAIN(tst_Translations)
#include "tst_translations.moc"

#include "platform/translations.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

class tst_Translations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator *>()); }

    void theFirstLanguageWithATranslationWins_data();
    void theFirstLanguageWithATranslationWins();
};

void tst_Translations::theFirstLanguageWithATranslationWins_data()
{
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("caption");
    const QString german = u"Passwort erforderlich"_qs;
    const QString english = u"Password Required"_qs;
    QTest::newRow("German") << QStringList { u"de-DE"_qs } << u"de_DE"_qs << german;
    QTest::newRow("a German region") << QStringList { u"de-AT"_qs } << u"de_AT"_qs << german;
    QTest::newRow("none for French, then German")
        << QStringList { u"fr-FR"_qs, u"de"_qs } << u"de_DE"_qs << german;
    QTest::newRow("English first") << QStringList { u"en"_qs, u"de-DE"_qs } << QString() << english;
    QTest::newRow("British English") << QStringList { u"en-GB"_qs } << QString() << english;
    QTest::newRow("the C locale") << QStringList { u"C"_qs } << QString() << english;
    QTest::newRow("nothing known") << QStringList { u"fr"_qs, u"ja"_qs } << QString() << english;
}

void tst_Translations::theFirstLanguageWithATranslationWins()
{
    QFETCH(QStringList, languages);
    QFETCH(QString, installed);
    QFETCH(QString, caption);
    const QStringList folders = Translations::folders(QStringLiteral(PROGRAM_FOLDER));
    QCOMPARE(Translations::install(languages, folders), installed);
    QCOMPARE(QCoreApplication::translate("frmPass", "Password Required"), caption);
    // The vault's own texts are never the translation's business.
    QCOMPARE(QCoreApplication::translate("frmPass", "data.enc"), u"data.enc"_qs);
}

QTEST_GUILESS_MAIN(tst_Translations)
#include "tst_translations.moc"

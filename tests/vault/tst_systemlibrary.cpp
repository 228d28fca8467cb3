/*
 * Checks that SystemLibrary finds a function in a shared library by name, using zlib as both the
 * library searched and the reference answer. Each row either finds zlibVersion in libz.so.1 and
 * expects the same text a direct call returns, or asks for an absent function or library. For an
 * absent one it expects a null pointer and a problem text that names what was missing.
 */
#include "vault/systemlibrary.h"

#include <QTest>

#include <zlib.h>

class tst_SystemLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void functionsAreFoundOrTheReasonIsGiven_data();
    void functionsAreFoundOrTheReasonIsGiven();
};

void tst_SystemLibrary::functionsAreFoundOrTheReasonIsGiven_data()
{
    QTest::addColumn<QByteArray>("library");
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("reasonHolds");
    QTest::newRow("present") << QByteArray("libz.so.1") << QByteArray("zlibVersion") << true
                             << QString();
    QTest::newRow("no such function")
        << QByteArray("libz.so.1") << QByteArray("noSuchFunction") << false << u"noSuchFunction"_qs;
    QTest::newRow("no such library")
        << QByteArray("libcorvelle-missing.so.9") << QByteArray("zlibVersion") << false
        << u"libcorvelle-missing.so.9"_qs;
}

// The library is opened at the first look, once however many look; what cannot be had is null,
// and the reason names it.
void tst_SystemLibrary::functionsAreFoundOrTheReasonIsGiven()
{
    QFETCH(QByteArray, library);
    QFETCH(QByteArray, function);
    QFETCH(bool, found);
    QFETCH(QString, reasonHolds);
    SystemLibrary opened(library.constData());
    // Each row looks twice, so the second look goes through whatever state the first left and must
    // give the same answer.
    for (int look = 0; look < 2; ++look) {
        const auto version = opened.function<decltype(zlibVersion)>(function.constData());
        QCOMPARE(version != nullptr, found);
        if (found)
            QCOMPARE(QByteArray(version()), QByteArray(zlibVersion()));
        else
            QVERIFY2(opened.problem().contains(reasonHolds), qPrintable(opened.problem()));
    }
}

QTEST_GUILESS_MAIN(tst_SystemLibrary)
#include "tst_systemlibrary.moc"

#include "vault/autotypematch.h"
#include "vault/codepage1252.h"
#include "vault/websitematch.h"

#include <QTest>

// Which entries a window's title fits, and the keys that type a login back exactly.
class tst_AutoTypeMatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titlesFitByHostOrText_data();
    void titlesFitByHostOrText();
    void everyCharacterAVaultHoldsTypesBackExactly();
};

void tst_AutoTypeMatch::titlesFitByHostOrText_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("a host in a browser's title")
        << u"Sign in - LOGIN.example.com - Chromium"_qs << QList<int> { 0 };
    QTest::newRow("two entries of one host") << u"shop.example.org: cart"_qs << QList<int> { 1, 2 };
    QTest::newRow("a location that is no address, by its text")
        << u"Connect to office wifi"_qs << QList<int> { 3 };
    QTest::newRow("a path in a title has nothing to do with it")
        << u"example.com/sign-in"_qs << QList<int> {};
    QTest::newRow("an empty title") << QString() << QList<int> {};
    QTest::newRow("an internationalised host as people read it")
        << u"Anmelden – bücher.example"_qs << QList<int> { 4 };
}

void tst_AutoTypeMatch::titlesFitByHostOrText()
{
    QFETCH(QString, title);
    QFETCH(QList<int>, rows);
    const PublicSuffixList suffixes = PublicSuffixList::fromText("com\norg\nexample\n");
    const QList<Entry> entries = {
        { u"a"_qs, u"p"_qs, u"https://login.example.com/sign-in"_qs },
        { u"b"_qs, u"p"_qs, u"shop.example.org"_qs },
        { u"c"_qs, u"p"_qs, u"https://shop.example.org:443/"_qs },
        { u"d"_qs, u"p"_qs, u"  Office WiFi "_qs },
        { u"e"_qs, u"p"_qs, u"https://xn--bcher-kva.example/"_qs },
        { u"f"_qs, u"p"_qs, QString() },
    };
    QCOMPARE(AutoTypeMatch::rowsForTitle(entries, title, suffixes), rows);
}

void tst_AutoTypeMatch::everyCharacterAVaultHoldsTypesBackExactly()
{
    QString every;
    for (int byte = 1; byte < 256; ++byte) {
        const QString character = Codepage1252::decode(QByteArray(1, char(byte)));
        if (byte != '\t' && byte != '\n' && byte != '\r'
            && Codepage1252::firstUnencodable(character) < 0)
            every += character;
    }
    const QList<quint32> keys = AutoTypeMatch::loginKeys({ every, every, u"x"_qs });
    QCOMPARE(keys.size(), 2 * every.size() + 2);
    QCOMPARE(AutoTypeMatch::textOf(keys), every + u'\t' + every + u'\n');
    // One key to a character, and none of them a key that does something else (a function key).
    for (const quint32 key : AutoTypeMatch::keysymsOf(every))
        QVERIFY(key < 0xff00 || key >= 0x01000000);
}

QTEST_GUILESS_MAIN(tst_AutoTypeMatch)
#include "tst_autotypematch.moc"

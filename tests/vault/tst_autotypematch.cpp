/*
 * Tests AutoTypeMatch, both in which entry rows fit a window title and in how a login becomes keys
 * and back. The table test fixes the expected rows for eight entries and asks both the entry-list
 * and the EntryStore lookups. The comparison test generates many locations and titles and requires
 * the store lookup to match the list lookup on each one. The last test gathers every Windows-1252
 * character a field can hold and checks that the keys for two such fields read back as the fields
 * joined by a tab and ended by a newline.
 */
#include "vault/autotypematch.h"
#include "vault/codepage1252.h"
#include "vault/entrystore.h"
#include "vault/websitematch.h"

#include <QTest>

// Which entries a window's title fits, and the keys that type a login back exactly.
class tst_AutoTypeMatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titlesFitByHostOrText_data();
    void titlesFitByHostOrText();
    void theQuickWayFindsWhatTheFullWayFinds();
    void everyCharacterAVaultHoldsTypesBackExactly();
};

void tst_AutoTypeMatch::theQuickWayFindsWhatTheFullWayFinds()
{
    // Locations of every shape (schemes, users, ports, paths, letter case, accents, Windows-1252's
    // own letters, internationalised names in both forms, plain words) against titles made of
    // pieces of them: the store's quick way passes over nothing the full reading would fit.
    const PublicSuffixList suffixes = PublicSuffixList::fromText("com\norg\nde\nexample\n");
    const QStringList hosts
        = { u"login.example.com"_qs,     u"Shop.Example.ORG"_qs, u"bücher.example"_qs,
            u"xn--bcher-kva.example"_qs, u"žabka.Šport.de"_qs,   u"café.example.com"_qs };
    const QStringList forms = { u"%1"_qs,     u"https://%1/in"_qs,  u"http://me@%1:8080"_qs,
                                u"  %1  "_qs, u"HTTPS://%1?q=1"_qs, u"Œuvre %1"_qs };
    // 6 hosts in 6 forms give 36 entries, and the plain-word location makes 37.
    QList<Entry> entries;
    for (const QString &host : hosts) {
        for (const QString &form : forms)
            entries.append({ u"u"_qs, u"p"_qs, form.arg(host) });
    }
    entries.append({ u"u"_qs, u"p"_qs, u"Office WiFi"_qs });
    const EntryStore store = EntryStore::fromEntries(entries);
    QStringList titles = { u"Office wifi"_qs, u"nothing at all"_qs, u"Œuvre"_qs };
    // Each host gives four titles: the host itself, its upper-case form, the host inside a
    // browser-style title, and the host with its last two characters cut. The cut form, such as
    // "login.example.co", is a near miss that must fit nothing the full reading rejects.
    for (const QString &host : hosts)
        titles << host << host.toUpper() << u"Sign in – "_qs + host + u" – Browser"_qs
               << host.left(host.size() - 2);
    // Every location is also tried as a title, including ones with schemes, ports and paths.
    for (const Entry &entry : std::as_const(entries))
        titles << entry.location;
    for (const QString &title : std::as_const(titles)) {
        // The same title is checked through the EntryStore overload and the entry-list overload.
        QVERIFY2(AutoTypeMatch::rowsForTitle(store, title, suffixes)
                     == AutoTypeMatch::rowsForTitle(entries, title, suffixes),
                 qPrintable(title));
    }
}

void tst_AutoTypeMatch::titlesFitByHostOrText_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("a host in a browser's title")
        << u"Sign in - LOGIN.example.com - Chromium"_qs << QList<int> { 0 };
    QTest::newRow("two entries of one host") << u"shop.example.org: cart"_qs << QList<int> { 1, 2 };
    QTest::newRow("a location that is no address, by its text")
        << u"Connect to office wifi"_qs << QList<int> { 3 };
    // Row 0's location has this host and path, yet a title carrying a path fits nothing.
    QTest::newRow("a path in a title has nothing to do with it")
        << u"example.com/sign-in"_qs << QList<int> {};
    // An empty title fits nothing, not even row 5 with its empty location.
    QTest::newRow("an empty title") << QString() << QList<int> {};
    // Rows 4 and 6 hold the same host in its ASCII and Unicode forms, so either spelling in a
    // title fits both.
    QTest::newRow("the ASCII form of an internationalised host")
        << u"xn--bcher-kva.example"_qs << QList<int> { 4, 6 };
    // Row 7 fits on its host alone, although its location also has a user, a port and a path.
    QTest::newRow("a host with a user and a port") << u"[files.example.com]"_qs << QList<int> { 7 };
    QTest::newRow("an internationalised host as people read it")
        << u"Anmelden – bücher.example"_qs << QList<int> { 4, 6 };
}

void tst_AutoTypeMatch::titlesFitByHostOrText()
{
    QFETCH(QString, title);
    QFETCH(QList<int>, rows);
    const PublicSuffixList suffixes = PublicSuffixList::fromText("com\norg\nexample\n");
    // The row numbers in the data refer to this order, 0 to 7.
    const QList<Entry> entries = {
        { u"a"_qs, u"p"_qs, u"https://login.example.com/sign-in"_qs },
        { u"b"_qs, u"p"_qs, u"shop.example.org"_qs },
        { u"c"_qs, u"p"_qs, u"https://shop.example.org:443/"_qs },
        { u"d"_qs, u"p"_qs, u"  Office WiFi "_qs },
        { u"e"_qs, u"p"_qs, u"https://xn--bcher-kva.example/"_qs },
        { u"f"_qs, u"p"_qs, QString() },
        { u"g"_qs, u"p"_qs, u"https://bücher.example"_qs },
        { u"h"_qs, u"p"_qs, u"https://me@files.example.com:8443/in"_qs },
    };
    QCOMPARE(AutoTypeMatch::rowsForTitle(entries, title, suffixes), rows);
    // The store's quick way, which passes over what cannot fit, finds the same.
    QCOMPARE(AutoTypeMatch::rowsForTitle(EntryStore::fromEntries(entries), title, suffixes), rows);
}

void tst_AutoTypeMatch::everyCharacterAVaultHoldsTypesBackExactly()
{
    QString every;
    // Byte 0 is left out by starting at 1.
    for (int byte = 1; byte < 256; ++byte) {
        const QString character = Codepage1252::decode(QByteArray(1, char(byte)));
        // Tab, LF and CR are left out: tab and newline are what the keys put between and after the
        // fields, so the text read back could not tell them apart.
        if (byte != '\t' && byte != '\n' && byte != '\r'
            && Codepage1252::firstUnencodable(character) < 0)
            every += character;
    }
    const QList<quint32> keys = AutoTypeMatch::loginKeys({ every, every, u"x"_qs });
    // Each character of the two typed fields takes one key, plus the tab and the final newline.
    // With n characters that is 2n + 2, and the third field is not typed.
    QCOMPARE(keys.size(), 2 * every.size() + 2);
    QCOMPARE(AutoTypeMatch::textOf(keys), every + u'\t' + every + u'\n');
    // One key to a character, and none of them a key that does something else (a function key).
    for (const quint32 key : AutoTypeMatch::keysymsOf(every))
        QVERIFY(key < 0xff00 || key >= 0x01000000);
}

QTEST_GUILESS_MAIN(tst_AutoTypeMatch)
#include "tst_autotypematch.moc"

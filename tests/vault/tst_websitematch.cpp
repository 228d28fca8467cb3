/*
 * Checks which saved locations fill which web pages. Each table row parses the page with
 * WebAddress::fromPage and the location with fromLocation against the system suffix list, then
 * asks loginFitsPage. It also puts the same location in a one-entry EntryStore to check that
 * rowsFittingPage gives the same answer. A hand-written list fed to PublicSuffixList::fromText
 * tests the rule forms, and an empty list shows that only the exact host matches. A randomised
 * store compares the store's search with a scan of every row, and a last test checks the text
 * locationForPage saves.
 */
#include "vault/entrystore.h"
#include "vault/websitematch.h"

#include <QRandomGenerator>
#include <QTest>

// Which saved locations fill which pages: the same host or a parent domain that is no public
// suffix, never a look-alike; the scheme and port; names in their ASCII form; and locations that
// are no web address at all. The public suffixes are Debian's list, as the program reads it.
class tst_WebsiteMatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Most rows depend on the system list, so an empty list stops the whole run here instead of
    // failing scattered rows.
    void initTestCase() { QVERIFY(!PublicSuffixList::system().isEmpty()); }
    void locationFillsPage_data();
    void locationFillsPage();
    void suffixRules();
    void storeSearchFindsWhatEveryRowWouldMatch();
    void savedLocation();
};

void tst_WebsiteMatch::locationFillsPage_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("fills");
    // The row name is built from both strings, so each location and page pair may appear only
    // once.
    const auto row = [](const char *location, const char *page, bool fills) {
        QTest::addRow("%s on %s", location, page)
            << QString::fromUtf8(location) << QString::fromUtf8(page) << fills;
    };
    // The host, and its parents at a label boundary.
    row("example.com", "https://example.com/login", true);
    row("example.com", "https://login.example.com/", true);
    row("example.com", "http://a.b.example.com/x?y", true);
    row("mail.example.org", "https://mail.example.org/", true);
    row("example.de/login", "https://www.example.de/other", true);
    row("https://login.example.com:8443/", "https://login.example.com:8443/a", true);
    row("EXAMPLE.com", "https://Example.COM/", true);
    // A trailing dot on the location does not stop an exact match.
    row("example.com.", "https://example.com/", true);
    // Look-alikes and public suffixes.
    row("example.com", "https://example.com.evil.net/", false);
    row("example.com", "https://badexample.com/", false);
    // co.uk is itself a public suffix, so it fills no page, whether or not a scheme is given.
    row("co.uk", "https://shop.co.uk/", false);
    row("https://co.uk", "https://shop.co.uk/", false);
    row("github.io", "https://someone.github.io/", false);
    // someone.github.io is a registrable name, so it fills itself but not a sibling under the same
    // suffix.
    row("someone.github.io", "https://someone.github.io/", true);
    row("someone.github.io", "https://other.github.io/", false);
    // Matching only goes from parent to child: a subdomain location does not fill its parent's
    // page.
    row("login.example.com", "https://example.com/", false);
    // Scheme and port.
    row("https://secure.example.org", "http://secure.example.org/", false);
    row("http://plain.example.org", "https://plain.example.org/", true);
    row("example.com", "http://example.com/", true);
    row("https://login.example.com:8443/", "https://login.example.com/", false);
    // A location with no port fills only the scheme's default port, so a page on 8443 is refused.
    row("example.com", "https://example.com:8443/", false);
    row("example.com:8080", "http://example.com:8080/", true);
    row("http://127.0.0.1:8000", "http://127.0.0.1:8000/x", true);
    row("http://127.0.0.1:8000", "http://127.0.0.1:8001/x", false);
    row("http://0.1:80", "http://10.0.0.1/", false);
    // Internationalised names compare as DNS sees them.
    row("bücher.de", "https://xn--bcher-kva.de/", true);
    row("https://xn--bcher-kva.de", "https://shop.bücher.de/", true);
    // Dropping the umlaut gives a different name, not a match.
    row("bucher.de", "https://bücher.de/", false);
    // Not web addresses.
    row("/srv/bob", "https://srv/", false);
    row("Office WiFi", "https://office/", false);
    row("ftp://example.com", "https://example.com/", false);
    // These hosts fill no page, even their own, although the same host parses as a page.
    row("example.local", "https://example.local/", false);
    row("localhost", "http://localhost/", false);
    row("", "https://example.com/", false);
    // An address with a user part is not read as a host.
    row("alice@example.com", "https://example.com/", false);
}

void tst_WebsiteMatch::locationFillsPage()
{
    QFETCH(QString, location);
    QFETCH(QString, page);
    QFETCH(bool, fills);
    const PublicSuffixList &suffixes = PublicSuffixList::system();
    const std::optional<WebAddress> pageAddress = WebAddress::fromPage(page);
    QVERIFY(pageAddress);
    // Only fromLocation consults the suffix list. An empty optional means the location is no web
    // address, and the row must then not fill.
    const std::optional<WebAddress> entry = WebAddress::fromLocation(location, suffixes);
    QCOMPARE(entry.has_value() && loginFitsPage(*entry, *pageAddress, suffixes), fills);
    // The store's search agrees with the one entry's.
    const EntryStore store = EntryStore::fromEntries({ { u"u"_qs, u"p"_qs, location } });
    // The single row must be found exactly when loginFitsPage accepted it, giving a count of 1 or
    // 0.
    QCOMPARE(rowsFittingPage(store, *pageAddress, suffixes).size(), size_t(fills ? 1 : 0));
}

void tst_WebsiteMatch::suffixRules()
{
    // The list's own forms: plain rules, wildcards, exceptions, comments, Unicode rules.
    const PublicSuffixList list = PublicSuffixList::fromText(
        "// comment\ncom\nuk\nco.uk\n*.ck\n!www.ck\nбг\n\n  org  trailing words\n");
    QVERIFY(list.isPublicSuffix("com"));
    QVERIFY(list.isPublicSuffix("co.uk"));
    // The wildcard covers any one label under ck, but not ck itself.
    QVERIFY(list.isPublicSuffix("anything.ck"));
    QVERIFY(!list.isPublicSuffix("www.ck"));
    // The Unicode rule is looked up by its ASCII form.
    QVERIFY(list.isPublicSuffix("xn--90ae"));
    QVERIFY(list.isPublicSuffix("org"));
    QVERIFY(!list.isPublicSuffix("example.com"));
    QVERIFY(!list.isPublicSuffix("ck"));
    QVERIFY(list.endsInPublicSuffix("example.co.uk"));
    QVERIFY(list.endsInPublicSuffix("www.ck"));
    // endsInPublicSuffix needs at least one label in front of a suffix, so a bare suffix gives
    // false.
    QVERIFY(!list.endsInPublicSuffix("co.uk"));
    // A top-level name missing from the list gets no default rule.
    QVERIFY(!list.endsInPublicSuffix("example.test"));
    // The registrable domain is the suffix plus one more label, here example in front of co.uk.
    QCOMPARE(list.registrableDomain("a.b.example.co.uk"), "example.co.uk");
    QCOMPARE(list.registrableDomain("x.www.ck"), "www.ck");
    // A bare suffix has no registrable domain and yields an empty array.
    QCOMPARE(list.registrableDomain("co.uk"), QByteArray());
    // Without a list (the file missing) only the page's own host fills it.
    const PublicSuffixList none;
    // The address is built directly, with an empty scheme and port -1, rather than parsed through
    // fromLocation.
    const WebAddress parent { QString(), "example.com", -1 };
    QVERIFY(!loginFitsPage(parent, *WebAddress::fromPage(u"https://a.example.com"_qs), none));
    QVERIFY(loginFitsPage(parent, *WebAddress::fromPage(u"https://example.com"_qs), none));
}

void tst_WebsiteMatch::storeSearchFindsWhatEveryRowWouldMatch()
{
    // Locations built from a few labels, written in every way: the store's quick search must
    // find exactly the rows that the one-entry test accepts.
    const QStringList labels { u"example"_qs, u"login"_qs,  u"com"_qs,           u"co"_qs,
                               u"uk"_qs,      u"bücher"_qs, u"xn--bcher-kva"_qs, u"de"_qs,
                               u"EXAMPLE"_qs };
    const QStringList schemes { QString(), u"http://"_qs, u"https://"_qs };
    // A fixed seed gives the same 3000 locations on every run.
    QRandomGenerator random(30);
    QList<Entry> entries;
    for (int i = 0; i < 3000; ++i) {
        QStringList host;
        // bounded(3) gives 0 to 2, so n runs from 1 to 3, and the loop adds n+1 labels: from 2 to
        // 4.
        for (int n = 1 + random.bounded(3); n >= 0; --n)
            host.append(labels.at(random.bounded(labels.size())));
        QString location = schemes.at(random.bounded(schemes.size())) + host.join(u'.');
        // About one location in four gets port 443 or 8443; 443 checks the default port for https.
        if (random.bounded(4) == 0)
            location += u":" + QString::number(random.bounded(2) ? 443 : 8443);
        // About a third get a path, which matching ignores.
        if (random.bounded(3) == 0)
            location += u"/path"_qs;
        entries.append({ QString::number(i), u"p"_qs, location });
    }
    const EntryStore store = EntryStore::fromEntries(entries);
    const PublicSuffixList &suffixes = PublicSuffixList::system();
    for (const char *page : { "https://login.example.com/", "http://login.example.com/path",
                              "https://xn--bcher-kva.de/", "https://login.example.com:8443/" }) {
        const WebAddress address = *WebAddress::fromPage(QString::fromLatin1(page));
        std::vector<qsizetype> expected;
        for (qsizetype row = 0; row < entries.size(); ++row) {
            const auto entry = WebAddress::fromLocation(entries.at(row).location, suffixes);
            if (entry && loginFitsPage(*entry, address, suffixes))
                expected.push_back(row);
        }
        // If no row matched, the comparison below would pass with nothing to compare.
        QVERIFY2(!expected.empty(), page);
        // expected is filled in row order, so the store must also return rows sorted by index.
        QCOMPARE(rowsFittingPage(store, address, suffixes), expected);
    }
}

void tst_WebsiteMatch::savedLocation()
{
    const auto saved = [](const char *page) {
        // Only the scheme, host and any port are kept; path, query and fragment are dropped.
        return locationForPage(*WebAddress::fromPage(QString::fromUtf8(page)));
    };
    QCOMPARE(saved("https://login.example.com/path?q#x"), u"https://login.example.com"_qs);
    QCOMPARE(saved("http://example.com:8080/"), u"http://example.com:8080"_qs);
    // The default port for the scheme is left out.
    QCOMPARE(saved("https://example.com:443/"), u"https://example.com"_qs);
    // An ASCII-form name is saved in its Unicode form when it can be.
    QCOMPARE(saved("https://xn--bcher-kva.de/"), u"https://bücher.de"_qs);
    // Letters the vault's code page lacks stay in their ASCII form.
    QCOMPARE(saved("https://пример.рф/"), u"https://xn--e1afmkfd.xn--p1ai"_qs);
    // IPv6 hosts keep their brackets, so the port stays separable.
    QCOMPARE(saved("http://[::1]:8000/"), u"http://[::1]:8000"_qs);
}

QTEST_GUILESS_MAIN(tst_WebsiteMatch)
#include "tst_websitematch.moc"

#include "vault/entrystore.h"
#include "vault/passwordaudit.h"

#include <QTest>

// The report's findings: every reason at once, groups of a reused password with duplicates, and
// the strength below which a password counts as weak.
class tst_PasswordAudit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsEveryReason();
};

void tst_PasswordAudit::findsEveryReason()
{
    const QString strong = u"q7#Rv!2zT%w9Lp@x4Bn&"_qs;
    const QList<Entry> entries = {
        { u"alice"_qs, u"password"_qs, u"a.example"_qs }, // weak
        { u"bob"_qs, strong, u"b.example"_qs }, // reused, three times
        { u"bob"_qs, strong, u"b.example"_qs }, // a duplicate of it
        { u"carol"_qs, strong, QString() }, // reused, no location
        { u"dave"_qs, u"master pass"_qs, QString() }, // everything at once
        { u"erin"_qs, u"Zq!9vT#2mWx8$kLp"_qs, u"e.example"_qs }, // nothing
    };
    const EntryStore store = EntryStore::fromEntries(entries);
    const auto findings = PasswordAudit::audit(store, u"master pass"_qs);
    QList<QPair<qsizetype, QStringList>> got;
    for (const PasswordAudit::Finding &finding : findings)
        got.append({ finding.row, finding.reasons });
    const QList<QPair<qsizetype, QStringList>> expected = {
        { 0, { u"weak"_qs } },
        { 1, { u"reused by 3 entries"_qs } },
        { 2, { u"reused by 3 entries"_qs } },
        { 3, { u"reused by 3 entries"_qs, u"no location"_qs } },
        { 4, { u"weak"_qs, u"same as the master password"_qs, u"no location"_qs } },
    };
    QCOMPARE(got, expected);
    // The strength asked for moves what counts as weak: nothing is below "very weak", and a
    // common word stays weak below any other.
    for (const PasswordAudit::Finding &finding :
         PasswordAudit::audit(store, u"master pass"_qs, PasswordStrength::Level::VeryWeak))
        QVERIFY(!finding.reasons.contains(u"weak"_qs));
    QCOMPARE(PasswordAudit::audit(store, QString(), PasswordStrength::Level::Weak).first().reasons,
             QStringList { u"weak"_qs });
}

QTEST_APPLESS_MAIN(tst_PasswordAudit)
#include "tst_passwordaudit.moc"

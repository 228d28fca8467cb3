#include "vault/entrystore.h"
#include "vault/passwordaudit.h"
#include "vault/strengthestimates.h"

#include <QSignalSpy>
#include <QTest>

#include <array>
#include <functional>

// The report's findings: every reason at once, groups of a reused password with duplicates, and
// the strength below which a password counts as weak.
class tst_PasswordAudit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsEveryReason();
    void estimatesOnWorkersAsZxcvbnDoes();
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

namespace {

// Runs the estimates to the end; every row must be told of exactly once.
void runToEnd(StrengthEstimates &estimates)
{
    std::vector<int> told(size_t(estimates.total()), 0);
    QObject::connect(&estimates, &StrengthEstimates::checkedRows,
                     [&told](qsizetype first, qsizetype last) {
                         for (qsizetype row = first; row < last; ++row)
                             ++told[size_t(row)];
                     });
    QSignalSpy finished(&estimates, &StrengthEstimates::finished);
    QVERIFY(finished.wait(60000));
    QCOMPARE(std::count(told.begin(), told.end(), 1), qsizetype(told.size()));
    QVERIFY(estimates.isFinished());
}

} // namespace

void tst_PasswordAudit::estimatesOnWorkersAsZxcvbnDoes()
{
    // Several shares of rows, on as many workers as there are; passwords shared in threes, and
    // user names that make a password guessable.
    QList<Entry> entries;
    for (int i = 0; i < 700; ++i) {
        const QString user = u"user%1"_qs.arg(i % 50);
        const QString password = i % 7 == 0 ? user + u"2024"_qs : u"pw-%1-x!Q"_qs.arg(i / 3);
        entries.append({ user, password, i % 11 ? u"site%1.example"_qs.arg(i) : QString() });
    }
    EntryStore store = EntryStore::fromEntries(entries);
    StrengthCache cache;
    // Every row as it should be, worked out apart: zxcvbn's level and how many share it.
    const auto check = [&entries](const StrengthEstimates &estimates) {
        QHash<QString, qsizetype> sharing;
        for (const Entry &entry : std::as_const(entries))
            ++sharing[entry.password];
        for (qsizetype row = 0; row < entries.size(); ++row) {
            const Entry &entry = entries[row];
            QCOMPARE(estimates.level(row),
                     PasswordStrength::estimate(entry.password, { entry.username, entry.location })
                         .level);
            QCOMPARE(estimates.sharing(row), sharing[entry.password]);
        }
    };
    {
        StrengthEstimates estimates(store, cache);
        runToEnd(estimates);
        QCOMPARE(estimates.estimated(), store.count());
        check(estimates);
    }
    // Opened again, every level is known, from the last whole run while nothing changed and from
    // the cache after a change, whatever the rows' order; a changed entry alone is estimated
    // anew, and a lock's wipe forgets them all.
    const auto change = std::to_array<std::function<void()>>({
        [] {},
        [&] {
            entries[5] = { u"someone"_qs, u"password"_qs, u"x.example"_qs };
            store.replace(5, entries[5]);
        },
        [&] {
            entries.move(0, 10);
            store.move(0, 10);
        },
        [&] {
            entries.removeAt(3);
            store.remove(3);
        },
    });
    const std::array<qsizetype, 4> estimatedAnew = { 0, 1, 0, 0 };
    for (size_t step = 0; step < change.size(); ++step) {
        change[step]();
        StrengthEstimates again(store, cache);
        runToEnd(again);
        QCOMPARE(again.estimated(), estimatedAnew[step]);
        check(again);
    }
    cache.wipe();
    QCOMPARE(cache.count(), 0);
    {
        // Going away before the end stops the workers.
        StrengthEstimates stopped(store, cache);
    }
    StrengthEstimates afresh(store, cache);
    runToEnd(afresh);
    QCOMPARE(afresh.estimated(), store.count());
}

QTEST_GUILESS_MAIN(tst_PasswordAudit)
#include "tst_passwordaudit.moc"

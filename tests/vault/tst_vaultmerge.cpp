/*
 * Tests VaultMerge, which merges two versions of a vault, mine and theirs, against an optional
 * common base. It reports conflicts, which the caller settles with one Choice each, and it
 * compares two versions into a summary. Entries are written as short user:password@location texts,
 * turned into an EntryStore by storeOf and back into text by listOf. Table rows fix expected
 * results and counts, and a seeded random test checks general properties over thousands of
 * generated histories.
 */
#include "vault/vaultmerge.h"

#include <QRandomGenerator>
#include <QTest>

#include <map>

namespace {

using Choice = VaultMerge::Choice;

// Entries written "user:password@location", separated by blanks.
QStringList entries(const char *text)
{
    return QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts);
}

// The user name is what comes before the first colon, the password what lies between it and the
// first @, the location the rest: "a:1@x" gives a, 1, x. Rows are appended in text order.
EntryStore storeOf(const QStringList &entries)
{
    EntryStore store;
    for (const QString &text : entries) {
        const qsizetype colon = text.indexOf(u':');
        const qsizetype at = text.indexOf(u'@');
        store.insert(store.count(),
                     { text.left(colon), text.mid(colon + 1, at - colon - 1), text.mid(at + 1) });
    }
    return store;
}

QStringList listOf(const EntryStore &store)
{
    QStringList list;
    for (qsizetype row = 0; row < store.count(); ++row) {
        const Entry entry = store.entry(row);
        list.append(entry.username + u':' + entry.password + u'@' + entry.location);
    }
    return list;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Counts each raw record as stored, so duplicates are counted and bytes are compared rather than
// parsed fields.
std::map<QByteArray, int> countsOf(const EntryStore &store)
{
    std::map<QByteArray, int> counts;
    for (qsizetype row = 0; row < store.count(); ++row)
        ++counts[store.record(row).toByteArray()];
    return counts;
}

// A history: a few entries from a small alphabet, so that duplicates and shared user names and
// locations are common; each side then adds, edits (any field), deletes and reorders some.
EntryStore randomBase(QRandomGenerator &random)
{
    QStringList entries;
    // bounded(12) gives 0 to 11 entries, each one of 3 × 3 × 2 = 18 possible texts.
    const int count = int(random.bounded(12));
    for (int i = 0; i < count; ++i)
        entries.append(QStringLiteral("%1:%2@%3")
                           .arg(QChar(u'a' + random.bounded(3)))
                           .arg(random.bounded(3))
                           .arg(QChar(u'x' + random.bounded(2))));
    return storeOf(entries);
}

EntryStore randomSide(const EntryStore &base, QRandomGenerator &random)
{
    QStringList entries = listOf(base);
    // Zero to four changes; new texts draw from a to d, 0 to 3 and x to z, wider than the base's
    // range, so a side can bring names the base never held.
    const int changes = int(random.bounded(5));
    for (int i = 0; i < changes; ++i) {
        const int pick = int(random.bounded(5));
        const qsizetype row = entries.isEmpty() ? -1 : qsizetype(random.bounded(entries.size()));
        const QString made = QStringLiteral("%1:%2@%3")
                                 .arg(QChar(u'a' + random.bounded(4)))
                                 .arg(random.bounded(4))
                                 .arg(QChar(u'x' + random.bounded(3)));
        // With no rows left every pick becomes an insert, and bounded(size + 1) lets it land after
        // the last row; a move's target may be its own row, which leaves the list as it was.
        if (pick == 0 || row < 0)
            entries.insert(random.bounded(entries.size() + 1), made);
        else if (pick == 1)
            entries.removeAt(row);
        else if (pick == 2)
            entries.move(row, random.bounded(entries.size()));
        else // an edit of the password alone, or of any field
            entries[row] = pick == 3 ? entries[row].section(u':', 0, 0) + u':'
                    + QString::number(random.bounded(4)) + u'@' + entries[row].section(u'@', 1)
                                     : made;
    }
    return storeOf(entries);
}

} // namespace

class tst_VaultMerge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mergesThreeWays_data();
    void mergesThreeWays();
    void choicesSettleConflicts();
    void mergesWithoutBase();
    void keepsRecordsByteForByte();
    void propertiesOverRandomHistories();
    void comparesVersions();
};

void tst_VaultMerge::mergesThreeWays_data()
{
    QTest::addColumn<QStringList>("base");
    QTest::addColumn<QStringList>("mine");
    QTest::addColumn<QStringList>("theirs");
    QTest::addColumn<QStringList>("merged"); // keeping both sides of each conflict
    QTest::addColumn<int>("conflicts");
    // theirChanges counts what the merge takes from theirs: in these rows an add or a delete from
    // theirs counts one, a changed location two, and a conflicting change none.
    QTest::addColumn<int>("theirChanges");

    const QStringList none;
    QTest::newRow("both add the same entry")
        << none << entries("a:1@x") << entries("a:1@x") << entries("a:1@x") << 0 << 0;
    QTest::newRow("both add different entries")
        << none << entries("a:1@x") << entries("b:1@x") << entries("a:1@x b:1@x") << 0 << 1;
    // The same user name and location with two passwords is one entry changed two ways, so it is a
    // conflict and not two adds.
    QTest::newRow("both add one entry with different passwords")
        << none << entries("a:1@x") << entries("a:2@x") << entries("a:1@x a:2@x") << 1 << 0;
    QTest::newRow("edited here, deleted there")
        << entries("a:1@x b:1@x") << entries("a:2@x b:1@x") << entries("b:1@x")
        << entries("a:2@x b:1@x") << 1 << 0;
    QTest::newRow("deleted here, edited there")
        << entries("a:1@x") << none << entries("a:3@x") << entries("a:3@x") << 1 << 0;
    QTest::newRow("deleted on both sides") << entries("a:1@x b:1@x") << entries("b:1@x")
                                           << entries("b:1@x") << entries("b:1@x") << 0 << 0;
    QTest::newRow("deleted there, untouched here")
        << entries("a:1@x b:1@x") << entries("a:1@x b:1@x") << entries("b:1@x") << entries("b:1@x")
        << 0 << 1;
    QTest::newRow("both edit alike")
        << entries("a:1@x") << entries("a:2@x") << entries("a:2@x") << entries("a:2@x") << 0 << 0;
    QTest::newRow("both edit differently") << entries("a:1@x") << entries("a:2@x")
                                           << entries("a:3@x") << entries("a:2@x a:3@x") << 1 << 0;
    QTest::newRow("each side edits another entry")
        << entries("a:1@x b:1@x") << entries("a:2@x b:1@x") << entries("a:1@x b:2@x")
        << entries("a:2@x b:2@x") << 0 << 1;
    // Renaming here removes alice from mine, which conflicts with theirs editing alice's password;
    // keeping both holds both rows.
    QTest::newRow("a user name changed is a delete and an add")
        << entries("alice:1@x") << entries("alicia:1@x") << entries("alice:2@x")
        << entries("alicia:1@x alice:2@x") << 1 << 0;
    QTest::newRow("a location changed there")
        << entries("a:1@x") << entries("a:1@x") << entries("a:1@y") << entries("a:1@y") << 0 << 2;
    // Records are counted with duplicates: base has two a:1@x, mine one and theirs three, so
    // mine's deletion and theirs' addition both apply, leaving two.
    QTest::newRow("one of two duplicates deleted here, a third added there")
        << entries("a:1@x a:1@x b:1@x") << entries("a:1@x b:1@x")
        << entries("a:1@x a:1@x b:1@x a:1@x") << entries("a:1@x b:1@x a:1@x") << 0 << 1;
    // Theirs only reorders, which brings no change, so mine's order and edit come through without
    // a conflict.
    QTest::newRow("duplicates reordered there, one edited here")
        << entries("a:1@x a:2@x") << entries("a:1@x a:3@x") << entries("a:2@x a:1@x")
        << entries("a:1@x a:3@x") << 0 << 0;
    // The result keeps mine's order, with theirs' addition placed after it.
    QTest::newRow("reordered here, added there")
        << entries("a:1@x b:1@x c:1@x") << entries("c:1@x b:1@x a:1@x")
        << entries("a:1@x b:1@x c:1@x d:1@x") << entries("c:1@x b:1@x a:1@x d:1@x") << 0 << 1;
}

void tst_VaultMerge::mergesThreeWays()
{
    QFETCH(QStringList, base);
    QFETCH(QStringList, mine);
    QFETCH(QStringList, theirs);
    QFETCH(QStringList, merged);
    QFETCH(int, conflicts);
    QFETCH(int, theirChanges);

    const EntryStore baseStore = storeOf(base);
    const EntryStore mineStore = storeOf(mine);
    const EntryStore theirStore = storeOf(theirs);
    // The base is passed by pointer; mergesWithoutBase passes nullptr for the case with no common
    // base.
    const VaultMerge merge = VaultMerge::merge(&baseStore, mineStore, theirStore);
    // result() with no choices keeps both sides of each conflict, as the merged column expects.
    QCOMPARE(listOf(merge.result()), merged);
    QCOMPARE(merge.conflicts().size(), conflicts);
    QCOMPARE(merge.theirChanges(), theirChanges);
}

void tst_VaultMerge::choicesSettleConflicts()
{
    // Two conflicts: an entry edited on both sides, and one edited here and deleted there.
    const EntryStore base = storeOf(entries("a:1@x b:1@x c:1@x"));
    const EntryStore mine = storeOf(entries("a:2@x b:2@x c:1@x"));
    const EntryStore theirs = storeOf(entries("a:3@x c:1@x"));
    const VaultMerge merge = VaultMerge::merge(&base, mine, theirs);
    QCOMPARE(merge.conflicts().size(), 2);
    // Mine edited both conflicting entries, including the one theirs deleted, so each conflict
    // refers to a row in mine.
    for (const VaultMerge::Conflict &conflict : merge.conflicts())
        QVERIFY(conflict.mine >= 0);

    // Choices apply in conflict order: the first settles a, the second b.
    QCOMPARE(listOf(merge.result({ Choice::KeepMine, Choice::KeepMine })),
             entries("a:2@x b:2@x c:1@x"));
    QCOMPARE(listOf(merge.result({ Choice::KeepTheirs, Choice::KeepTheirs })),
             entries("a:3@x c:1@x"));
    // Keep both on a gives mine's row and then theirs'; keep theirs on b follows theirs' deletion.
    QCOMPARE(listOf(merge.result({ Choice::KeepBoth, Choice::KeepTheirs })),
             entries("a:2@x a:3@x c:1@x"));
}

void tst_VaultMerge::mergesWithoutBase()
{
    // A conflict copy with no version both descend from: what only the copy holds is added, and
    // one entry with two passwords is a conflict; nothing of mine is dropped.
    const EntryStore mine = storeOf(entries("a:1@x b:1@x d:1@x"));
    const EntryStore theirs = storeOf(entries("a:2@x b:1@x c:1@x"));
    const VaultMerge merge = VaultMerge::merge(nullptr, mine, theirs);
    QCOMPARE(merge.conflicts().size(), 1);
    // With no base, the differing a is the one conflict, d held only by mine stays, and c held
    // only by theirs is appended at the end.
    QCOMPARE(listOf(merge.result({ Choice::KeepTheirs })), entries("a:2@x b:1@x d:1@x c:1@x"));
}

void tst_VaultMerge::keepsRecordsByteForByte()
{
    // A record with fewer than two separators, and code-page bytes, come through as they were.
    EntryStore base;
    EntryStore mine;
    EntryStore theirs;
    // Records are appended raw, not built from an Entry: one has no separator at all, and both
    // carry bytes outside ASCII.
    for (EntryStore *store : { &base, &mine, &theirs })
        store->appendRecord("only a user name \xe9");
    theirs.appendRecord("new|||pass\xff|||place");
    const EntryStore merged = VaultMerge::merge(&base, mine, theirs).result();
    // The merged store must give back each record's exact bytes through record().
    QCOMPARE(merged.count(), 2);
    QCOMPARE(merged.record(0), QByteArrayView("only a user name \xe9"));
    QCOMPARE(merged.record(1), QByteArrayView("new|||pass\xff|||place"));
}

void tst_VaultMerge::propertiesOverRandomHistories()
{
    // A fixed seed makes each run replay the same 3000 histories; where puts the history's number
    // into failure messages.
    QRandomGenerator random(20261207);
    for (int history = 0; history < 3000; ++history) {
        const EntryStore base = randomBase(random);
        const EntryStore mine = randomSide(base, random);
        const EntryStore theirs = randomSide(base, random);
        const QByteArray where = QByteArray::number(history);

        // Against an unchanged other side, a side comes through as it is.
        QCOMPARE(listOf(VaultMerge::merge(&base, mine, base).result()), listOf(mine));
        const VaultMerge takingTheirs = VaultMerge::merge(&base, base, theirs);
        // When mine is the base unchanged, the merge must report it takes only theirs; row order
        // may differ, so both lists are compared sorted.
        QVERIFY2(takingTheirs.takesTheirsOnly(), where);
        QCOMPARE(sorted(listOf(takingTheirs.result())), sorted(listOf(theirs)));

        // Symmetric, up to the conflicts' choices: keeping both, the same entries either way.
        const VaultMerge forward = VaultMerge::merge(&base, mine, theirs);
        const VaultMerge backward = VaultMerge::merge(&base, theirs, mine);
        QCOMPARE(forward.conflicts().size(), backward.conflicts().size());
        const EntryStore merged = forward.result();
        QCOMPARE(sorted(listOf(merged)), sorted(listOf(backward.result())));
        // Keeping mine in every conflict forward must equal keeping theirs in every conflict
        // backward, because the sides swap roles.
        QCOMPARE(sorted(listOf(
                     forward.result(QList<Choice>(forward.conflicts().size(), Choice::KeepMine)))),
                 sorted(listOf(backward.result(
                     QList<Choice>(backward.conflicts().size(), Choice::KeepTheirs)))));

        // Nothing either side holds is lost, unless the other side deleted it as it was.
        const auto counts = countsOf(merged);
        // A record may lose only as many copies as base had beyond the other side, the deletions
        // that side made. For example, base 2, other side 1 and this side 2 means at least 1 copy
        // kept.
        const auto baseCounts = countsOf(base);
        for (const auto *sides : { &mine, &theirs }) {
            const auto &other = sides == &mine ? theirs : mine;
            const auto otherCounts = countsOf(other);
            for (const auto &[record, count] : countsOf(*sides)) {
                const int inBase = baseCounts.count(record) ? baseCounts.at(record) : 0;
                const int inOther = otherCounts.count(record) ? otherCounts.at(record) : 0;
                const int kept = counts.count(record) ? counts.at(record) : 0;
                QVERIFY2(kept >= count - std::max(0, inBase - inOther),
                         QByteArray(where + " lost " + record).constData());
            }
        }
    }
}

void tst_VaultMerge::comparesVersions()
{
    const EntryStore now = storeOf(entries("a:1@x b:1@x c:1@x c:1@x d:1@x"));
    const EntryStore backup = storeOf(entries("a:2@x c:1@x d:1@x e:1@x f:1@x"));
    // Going from now to backup, e and f are added, a's password changes, and b and one of the two
    // c rows are removed.
    const VaultMerge::Difference difference = VaultMerge::compare(now, backup);
    QCOMPARE(difference.summary(), QStringLiteral("2 added, 1 changed, 2 removed"));
    QCOMPARE(VaultMerge::compare(now, now).summary(), QStringLiteral("no changes"));
}

QTEST_GUILESS_MAIN(tst_VaultMerge)
#include "tst_vaultmerge.moc"

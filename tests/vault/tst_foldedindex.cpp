#include "vault/entrystore.h"
#include "vault/foldedindex.h"
#include "vault/foldedsearch.h"

#include <QRandomGenerator>
#include <QTest>

// The folded copy finds what a search of each field finds, ignoring case and accents, over many
// entries and texts; a growing text looked for among the rows that held it finds the same.
class tst_FoldedIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsWhatEachFieldHolds();
};

namespace {

// Letters the fold joins (case, accents, the code page's own) and bytes a search must not cross.
const QString Alphabet = u"aAbBeEéÉèoOöÖœŒsSšŠ|0 \u00a0"_qs;

QString randomText(QRandomGenerator &random, int longest)
{
    QString text;
    for (int i = random.bounded(longest + 1); i > 0; --i)
        text += Alphabet[random.bounded(Alphabet.size())];
    return text;
}

// What a search of each field as the store holds it finds (a "|||" typed in a field is a
// separator there).
std::vector<int> expected(const EntryStore &store, const QString &text, bool passwords)
{
    const FoldedSearch search(text, FoldedSearch::Folding::CaseAndAccents);
    std::vector<int> rows;
    for (int row = 0; row < store.count(); ++row) {
        const Entry entry = store.entry(row);
        if (search.isIn(entry.username) || search.isIn(entry.location)
            || (passwords && search.isIn(entry.password)))
            rows.push_back(row);
    }
    return rows;
}

} // namespace

void tst_FoldedIndex::findsWhatEachFieldHolds()
{
    QRandomGenerator random(42);
    QList<Entry> entries;
    for (int i = 0; i < 3000; ++i)
        entries.append({ randomText(random, 40), randomText(random, 20), randomText(random, 70) });
    entries.append({ QString(), QString(), QString() });
    const EntryStore store = EntryStore::fromEntries(entries);
    const FoldedIndex index(store);
    QCOMPARE(index.count(), entries.size());
    QStringList texts
        = { u"e"_qs,  u"É"_qs,  u"œ"_qs, u"OE"_qs,    u"|"_qs,
            u"||"_qs, u"a|"_qs, u"д"_qs, u"\u0101"_qs /* a with macron: folds to a */ };
    for (int i = 0; i < 300; ++i)
        texts.append(randomText(random, 1 + i % 6));
    for (const QString &text : std::as_const(texts)) {
        for (const bool passwords : { false, true }) {
            const std::vector<int> rows = index.rowsHolding(text, passwords);
            QVERIFY2(rows == expected(store, text, passwords), qPrintable(text));
            // One more letter, looked for among these rows only.
            const QString longer = text + Alphabet[random.bounded(Alphabet.size())];
            QVERIFY2(index.rowsHolding(longer, passwords, rows)
                         == expected(store, longer, passwords),
                     qPrintable(longer));
        }
    }
    QCOMPARE(index.rowsHolding(QString(), false).size(), size_t(entries.size()));
}

QTEST_APPLESS_MAIN(tst_FoldedIndex)
#include "tst_foldedindex.moc"

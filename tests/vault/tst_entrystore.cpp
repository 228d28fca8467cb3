#include "support/testfiles.h"
#include "vault/cipher.h"
#include "vault/codepage1252.h"
#include "vault/entrystore.h"
#include "vault/foldedsearch.h"
#include "vault/sealedvault.h"
#include "vault/vaultfile.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <numeric>

namespace {

// A record line of random plain bytes: every byte value but the line ends, with separators, bars
// and blanks common, and now and then fewer than two separators.
QByteArray randomRecord(QRandomGenerator &random)
{
    QByteArray plain;
    const int parts = int(random.bounded(4));
    for (int part = 0; part < parts + 1; ++part) {
        if (part > 0)
            plain += "|||";
        const int length = int(random.bounded(8));
        for (int i = 0; i < length; ++i) {
            const int pick = int(random.bounded(10));
            uchar byte = pick == 0 ? '|' : pick == 1 ? ' ' : uchar(random.bounded(256));
            // Ciphered CR and LF would end the line.
            if ((byte ^ 0x80) == '\r' || (byte ^ 0x80) == '\n')
                byte = 'x';
            plain += char(byte);
        }
    }
    return plain;
}

QByteArray randomVault(QRandomGenerator &random)
{
    QByteArray data = Cipher::cipherBytes("master \xe9") + "\r\n";
    const int records = int(random.bounded(40));
    for (int i = 0; i < records; ++i) {
        const int pick = int(random.bounded(12));
        if (pick == 0)
            data += "\r\n"; // a blank line, skipped
        else if (pick == 1)
            data += " \r\n"; // one blank, skipped too
        else
            data += Cipher::cipherBytes(randomRecord(random)) + (pick == 2 ? "\r" : "\r\n");
    }
    return data + (random.bounded(2) ? "\r\n" : "");
}

// Ciphered bytes of any kind, as a damaged or foreign file may hold: bars in runs of every length,
// lone CRs and LFs, blanks, and lines from empty to longer than the reader's stretches, so that
// line ends and separators fall on every side of its words and blocks.
QByteArray randomBytes(QRandomGenerator &random, qsizetype size)
{
    static constexpr char Bar = char(Cipher::cipherByte('|'));
    QByteArray data;
    data.reserve(size);
    while (data.size() < size) {
        const int pick = int(random.bounded(16));
        if (pick < 4)
            data += QByteArray(random.bounded(1, 7), Bar);
        else if (pick == 4)
            data += random.bounded(2) ? "\r\n" : "\r";
        else if (pick == 5)
            data += random.bounded(2) ? '\n' : ' ';
        else if (pick == 6)
            data += QByteArray(int(random.bounded(300)), 'a');
        else
            data += char(random.bounded(256));
    }
    return data;
}

Entry randomEntry(QRandomGenerator &random)
{
    // Text the vault can hold: characters of the code page, none whose ciphered byte ends a line,
    // and no bar, which the separators' rules are about.
    const auto field = [&](int length) {
        QString text;
        while (text.size() < length) {
            const uchar byte = uchar(random.bounded(256));
            if ((byte ^ 0x80) != '\r' && (byte ^ 0x80) != '\n' && byte != '|')
                text += Codepage1252::toUnicode(byte);
        }
        return text;
    };
    return { field(int(random.bounded(6))),
             field(int(random.bounded(6))),
             field(int(random.bounded(6))),
             {} };
}

} // namespace

// The store of deciphered bytes against the list of strings it stands for: the same entries, the
// same bytes saved, through every kind of change.
class tst_EntryStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void holdsWhatTheStringsHold();
    void readsFilesInBlocksAsTheStringsDo();
    void findsInBytesWhatTheStringsHold();
    void buffersAreWipedBeforeTheyGo();
};

void tst_EntryStore::holdsWhatTheStringsHold()
{
    QRandomGenerator random(17);
    for (int round = 0; round < 400; ++round) {
        const QByteArray data = randomVault(random);
        const VaultContents strings = VaultFile::parse(data);
        EntryStore store = EntryStore::fromFile(data);
        QList<Entry> expected = strings.entries;
        QCOMPARE(store.entries(), expected);
        for (qsizetype row = 0; row < store.count(); ++row)
            QCOMPARE(store.entry(row).original, expected[row].original);
        QCOMPARE(store.serialize(strings.firstLine),
                 VaultFile::serialize(strings.firstLine, expected));

        // Changes of every kind, to both.
        for (int change = 0; change < 30; ++change) {
            const qsizetype count = expected.size();
            const int kind = int(random.bounded(5));
            if (kind == 0 || count == 0) {
                const qsizetype row = random.bounded(int(count) + 1);
                const Entry entry = randomEntry(random);
                store.insert(row, entry);
                expected.insert(row, entry);
            } else if (kind == 1) {
                const qsizetype row = random.bounded(int(count));
                const Entry entry = randomEntry(random);
                store.replace(row, entry);
                expected[row] = entry;
            } else if (kind == 2) {
                const qsizetype row = random.bounded(int(count));
                store.remove(row);
                expected.removeAt(row);
            } else if (kind == 3) {
                const qsizetype from = random.bounded(int(count));
                const qsizetype to = random.bounded(int(count));
                store.move(from, to);
                expected.move(from, to);
            } else {
                std::vector<int> order(static_cast<size_t>(count));
                std::iota(order.begin(), order.end(), 0);
                std::shuffle(order.begin(), order.end(), random);
                store.reorder(order);
                QList<Entry> reordered;
                for (const int row : order)
                    reordered.append(expected[row]);
                expected = reordered;
            }
            QCOMPARE(store.count(), expected.size());
        }
        QCOMPARE(store.entries(), expected);
        // Found by its values as the strings find it, records short of separators included; and
        // a copy holds the same records.
        for (qsizetype row = 0; row < expected.size(); ++row)
            QCOMPARE(store.indexOf(expected[row]), expected.indexOf(expected[row]));
        QCOMPARE(store.copy().entries(), expected);
        const QByteArray saved = store.serialize(strings.firstLine);
        QCOMPARE(saved, VaultFile::serialize(strings.firstLine, expected));
        // Saved and read again, the same.
        QCOMPARE(EntryStore::fromFile(saved).entries(), expected);
    }
    // Enough changes that the wiped bytes left behind are moved out of the way.
    QList<Entry> many;
    for (int i = 0; i < 3000; ++i)
        many.append(randomEntry(random));
    EntryStore store = EntryStore::fromEntries(many);
    const size_t before = store.memoryUse();
    for (int pass = 0; pass < 4; ++pass) {
        for (qsizetype row = 0; row < many.size(); ++row) {
            many[row] = randomEntry(random);
            store.replace(row, many[row]);
        }
    }
    QCOMPARE(store.entries(), many);
    QVERIFY2(store.memoryUse() <= 3 * before, "the buffer keeps growing with every change");
    // Cleared, nothing is held.
    store = EntryStore::fromFile(randomVault(random));
    store.clear();
    QCOMPARE(store.count(), 0);
    QCOMPARE(store.memoryUse(), size_t(0));
}

void tst_EntryStore::readsFilesInBlocksAsTheStringsDo()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"data.enc"_qs);
    QRandomGenerator random(23);
    // Small files, and files of a few blocks where line ends fall on every side of a block's end.
    QList<QByteArray> files;
    for (int i = 0; i < 100; ++i)
        files.append(randomVault(random));
    for (int i = 0; i < 4; ++i) {
        QByteArray large = randomVault(random);
        while (large.size() < (3 << 20) + i * 7919)
            large
                += Cipher::cipherBytes(randomRecord(random)) + (random.bounded(9) ? "\r\n" : "\r");
        files.append(large);
    }
    for (int i = 0; i < 100; ++i)
        files.append(randomBytes(random, random.bounded(2000)));
    files.append(randomBytes(random, (2 << 20) + 4099));
    files.append(QByteArray());
    for (const QByteArray &data : std::as_const(files)) {
        TestFiles::writeAll(path, data);
        // Into room made ahead, of the file's size and one byte more (enough), or none.
        EntryStore store = random.bounded(2)
            ? EntryStore::room(size_t(data.size()) + random.bounded(2))
            : EntryStore();
        QString firstLine;
        size_t hash = 0;
        QCOMPARE(EntryStore::readFile(path, &store, &firstLine, &hash),
                 EntryStore::ReadResult::Read);
        const VaultContents strings = VaultFile::parse(data);
        QCOMPARE(firstLine, strings.firstLine);
        QCOMPARE(hash, EntryStore::contentHash(data));
        QCOMPARE(store.serialize(firstLine), VaultFile::serialize(firstLine, strings.entries));
        QCOMPARE(store.entries(), strings.entries);
        QCOMPARE(EntryStore::fromFile(data).entries(), strings.entries);
    }
    // A sealed file is left to the seal; one that is not there fails with the system's reason.
    TestFiles::writeAll(path, SealedVault::newHeader({ 1, 8 << 10 }).bytes() + QByteArray(40, 'x'));
    EntryStore store;
    QString firstLine;
    size_t hash = 0;
    QCOMPARE(EntryStore::readFile(path, &store, &firstLine, &hash), EntryStore::ReadResult::Sealed);
    QCOMPARE(EntryStore::readFile(folder.filePath(u"none"_qs), &store, &firstLine, &hash),
             EntryStore::ReadResult::Failed);
    QCOMPARE(errno, ENOENT);
}

void tst_EntryStore::findsInBytesWhatTheStringsHold()
{
    // Needles cut from the fields themselves, with their letter case turned, and random ones.
    QRandomGenerator random(29);
    int found = 0;
    for (int round = 0; round < 200; ++round) {
        const EntryStore store = EntryStore::fromFile(randomVault(random));
        for (qsizetype row = 0; row < store.count(); ++row) {
            for (int field = EntryStore::Username; field <= EntryStore::Location; ++field) {
                const QString text = store.text(row, field);
                const qsizetype at = text.isEmpty() ? 0 : random.bounded(int(text.size()));
                QString needle = text.mid(at, random.bounded(4));
                needle = random.bounded(2) ? needle.toUpper() : needle.toLower();
                if (random.bounded(4) == 0)
                    needle = Codepage1252::decode(randomRecord(random).left(2));
                const FoldedSearch search(needle);
                const bool expected = search.isIn(QStringView(text));
                QCOMPARE(search.isIn(store.bytes(row, field)), expected);
                found += expected ? 1 : 0;
            }
        }
    }
    QVERIFY(found > 100);
}

namespace {

size_t releasedBytes = 0;
size_t releasedNonZero = 0;

void countReleased(const char *memory, size_t bytes)
{
    releasedBytes += bytes;
    releasedNonZero += size_t(std::count_if(memory, memory + bytes, [](char c) { return c; }));
}

} // namespace

void tst_EntryStore::buffersAreWipedBeforeTheyGo()
{
    EntryStore::setReleaseObserver(countReleased);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"data.enc"_qs);
    QRandomGenerator random(31);
    QByteArray data = randomVault(random);
    while (data.size() < (2 << 20))
        data += Cipher::cipherBytes(randomRecord(random)) + "\r\n";
    TestFiles::writeAll(path, data);
    {
        EntryStore store;
        QString firstLine;
        size_t hash = 0;
        QCOMPARE(EntryStore::readFile(path, &store, &firstLine, &hash),
                 EntryStore::ReadResult::Read);
        // Grown, compacted, cleared and let go: every buffer leaves wiped.
        for (int i = 0; i < 20000; ++i)
            store.insert(store.count(), randomEntry(random));
        for (qsizetype row = 0; row < store.count(); row += 2)
            store.replace(row, randomEntry(random));
        EntryStore other = EntryStore::fromFile(data);
        other.clear();
    }
    EntryStore::setReleaseObserver(nullptr);
    QVERIFY(releasedBytes > size_t(data.size()));
    QCOMPARE(releasedNonZero, size_t(0));
}

QTEST_APPLESS_MAIN(tst_EntryStore)
#include "tst_entrystore.moc"

/*
 * Checks the importers from their outputs: a reader such as PassStore::readEntry, or
 * ImportBatch::add called directly, fills an ImportBatch with logins, per-kind dropped counts and
 * skipped counts, and ImportPlan::make then weighs that batch against the entries already held to
 * give what is added, the summary lines and the bad lines. KdbxFile::keyFileHash and
 * ProtectedStream are checked separately, as pure functions of their input and key.
 */
#include "exchange/importbatch.h"
#include "exchange/kdbxfile.h"
#include "exchange/passstore.h"

#include <QCryptographicHash>
#include <QTest>

// The rules of the readers that the other keepers' own files do not reach one by one: how a pass
// store's paths stand in for missing lines, each kind of KeePass key file, the protected values'
// stream across its blocks, and the summary's account of a plan.
class tst_ImportFormats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void passPathsFillWhatTheLinesLack_data();
    void passPathsFillWhatTheLinesLack();
    void keyFilesOfEveryKind();
    void protectedStreamIsOneStreamWhereverValuesEnd();
    void planSkipsDuplicatesAndNamesWhatCannotBeStored();
};

void tst_ImportFormats::passPathsFillWhatTheLinesLack_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("entry");
    QTest::addColumn<QList<int>>("dropped"); // title, notes, otp, extra url, custom, group

    // A bare file under a host folder: the file name gives the user name and the folder gives the
    // location.
    QTest::newRow("host folder, user file")
        << u"example.com/alice.gpg"_qs << QByteArray("pw\n")
        << QStringList { u"alice"_qs, u"pw"_qs, u"example.com"_qs }
        << QList<int> { 0, 0, 0, 0, 0, 0 };
    // The Username and URL lines beat the path, CRLF endings are read like LF ones, and the row
    // expects one title dropped.
    QTest::newRow("lines win over the path")
        << u"example.com/alice.gpg"_qs
        << QByteArray("pw\r\nUsername: bob\r\nURL: https://example.com/in\r\n")
        << QStringList { u"bob"_qs, u"pw"_qs, u"https://example.com/in"_qs }
        << QList<int> { 1, 0, 0, 0, 0, 0 };
    QTest::newRow("host file at the top")
        << u"shop.example.net.gpg"_qs << QByteArray("pw\nlogin: carol\n")
        << QStringList { u"carol"_qs, u"pw"_qs, u"shop.example.net"_qs }
        << QList<int> { 0, 0, 0, 0, 0, 0 };
    // The first URL becomes the location and the second counts as an extra one; the otpauth line,
    // the pin field, the loose words and the folders above the host each add one to their own
    // count.
    QTest::newRow("folders above the host, and the rest of the file")
        << u"Work/Mail/mail.example.org/dave.gpg"_qs
        << QByteArray("pw\notpauth://totp/x\npin: 1234\nurl: a\nurl: b\nsome words\n")
        << QStringList { u"dave"_qs, u"pw"_qs, u"a"_qs } << QList<int> { 0, 1, 1, 1, 1, 1 };
    // With no host in the path, the folder becomes the location and the file name becomes the user
    // name.
    QTest::newRow("no host anywhere")
        << u"Banking/mybank.gpg"_qs << QByteArray("pw\n")
        << QStringList { u"mybank"_qs, u"pw"_qs, u"Banking"_qs } << QList<int> { 0, 0, 0, 0, 0, 0 };
    // An empty file still yields one login, with an empty password.
    QTest::newRow("an empty file")
        << u"a.example/eve.gpg"_qs << QByteArray()
        << QStringList { u"eve"_qs, QString(), u"a.example"_qs } << QList<int> { 0, 0, 0, 0, 0, 0 };
}

void tst_ImportFormats::passPathsFillWhatTheLinesLack()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, text);
    QFETCH(QStringList, entry);
    QFETCH(QList<int>, dropped);
    ImportBatch batch;
    PassStore::readEntry(path, text, &batch);
    // Each readEntry call must add exactly one login, whatever the text holds.
    QCOMPARE(batch.logins.size(), 1);
    const Entry &read = batch.logins.first().entry;
    QCOMPARE((QStringList { read.username, read.password, read.location }), entry);
    QCOMPARE(batch.logins.first().origin, path);
    using Dropped = ImportBatch::Dropped;
    // This order must match the order of the "dropped" column in the data rows.
    const QList<int> counted
        = { batch.dropped(Dropped::Title),           batch.dropped(Dropped::Notes),
            batch.dropped(Dropped::OneTimePassword), batch.dropped(Dropped::ExtraUrl),
            batch.dropped(Dropped::CustomField),     batch.dropped(Dropped::Group) };
    QCOMPARE(counted, dropped);
}

void tst_ImportFormats::keyFilesOfEveryKind()
{
    const QByteArray key
        = QByteArray::fromHex("a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90");
    // A version 2 key file carries the first four bytes of the key's SHA-256 as uppercase hex, and
    // its key as hex split by spaces and newlines.
    const QByteArray check = QCryptographicHash::hash(key, QCryptographicHash::Sha256).left(4);
    const QByteArray version2 = "<?xml version=\"1.0\"?>\n<KeyFile><Meta><Version>2.0</Version>"
                                "</Meta><Key><Data Hash=\""
        + check.toHex().toUpper() + "\">\n A1B2C3D4 E5F60718 293A4B5C 6D7E8F90\n"
        + " A1B2C3D4 E5F60718 293A4B5C 6D7E8F90\n</Data></Key></KeyFile>";
    QCOMPARE(KdbxFile::keyFileHash(version2), key);
    const QByteArray version1 = "<?xml version=\"1.0\"?><KeyFile><Meta><Version>1.00</Version>"
                                "</Meta><Key><Data>"
        + key.toBase64() + "</Data></Key></KeyFile>";
    QCOMPARE(KdbxFile::keyFileHash(version1), key);
    // A raw 32-byte file and a 64-character hex file both give the key unchanged.
    QCOMPARE(KdbxFile::keyFileHash(key), key);
    QCOMPARE(KdbxFile::keyFileHash(key.toHex()), key);
    // A version 2 file whose check fails, and any other file, count by their SHA-256.
    QByteArray damaged = version2;
    // Changing one hex digit of the data makes the check fail, so the file no longer counts as
    // version 2.
    damaged.replace("A1B2C3D4 E5F6", "A1B2C3D4 E5F7");
    for (const QByteArray &file : { damaged, QByteArray(128, '\x07'), QByteArray("text") })
        QCOMPARE(KdbxFile::keyFileHash(file),
                 QCryptographicHash::hash(file, QCryptographicHash::Sha256));
}

void tst_ImportFormats::protectedStreamIsOneStreamWhereverValuesEnd()
{
    // The values of a database are hidden by one key stream; however they are cut, each byte
    // meets the same key byte, across the 64-byte blocks of both ciphers.
    const QByteArray plain(300, '\0');
    for (const auto cipher :
         { ProtectedStream::Cipher::Salsa20, ProtectedStream::Cipher::ChaCha20 }) {
        const QByteArray whole = ProtectedStream(cipher, "stream key").apply(plain);
        // Applied to zeros, the stream returns the key stream itself, so a stream that did nothing
        // would leave every byte zero.
        QCOMPARE(whole.count('\0') < 10, true);
        // The cuts fall below, at and just past the 64-byte block edge, as well as on uneven sizes
        // such as 7 and 199.
        for (const int cut : { 1, 7, 63, 64, 65, 128, 199 }) {
            ProtectedStream pieces(cipher, "stream key");
            QByteArray joined;
            for (qsizetype at = 0; at < plain.size(); at += cut)
                joined += pieces.apply(plain.mid(at, cut));
            QCOMPARE(joined, whole);
        }
        QVERIFY(ProtectedStream(cipher, "other key").apply(plain) != whole);
    }
    QVERIFY(ProtectedStream(ProtectedStream::Cipher::Salsa20, "k").apply(plain)
            != ProtectedStream(ProtectedStream::Cipher::ChaCha20, "k").apply(plain));
}

void tst_ImportFormats::planSkipsDuplicatesAndNamesWhatCannotBeStored()
{
    ImportBatch batch;
    batch.add(u"\"A\""_qs, u"ann"_qs, u"pw"_qs, u"https://a.example"_qs, u"A"_qs);
    // Same user, password and location as "A", so it counts as a duplicate and is not added.
    batch.add(u"\"A again\""_qs, u"ann"_qs, u"pw"_qs, u"https://a.example"_qs, QString());
    // Matches the vault entry passed to make, so together with "A again" the summary gives 2
    // logins already in the vault.
    batch.add(u"\"Held\""_qs, u"held"_qs, u"pw"_qs, u"h.example"_qs, u"h.example"_qs);
    batch.add(u"\"Pipes\""_qs, u"p"_qs, u"a|||b"_qs, u"x"_qs, QString());
    batch.add(u"\"No user\""_qs, QString(), u"pw"_qs, u"x"_qs, QString());
    // With no location, the title "Router" becomes the location, as the expected added list shows.
    batch.add(u"\"Title only\""_qs, u"tia"_qs, u"pw"_qs, QString(), u"Router"_qs);
    batch.skip(ImportBatch::Skipped::Card, 2);
    batch.dropGroup(u"Work"_qs);
    // The second "Work" is not counted again, so Work and Home make the 2 folders and groups in
    // the summary.
    batch.dropGroup(u"Work"_qs);
    batch.dropGroup(u"Home"_qs);
    const ImportPlan plan
        = ImportPlan::make(std::move(batch), { Entry { u"held"_qs, u"pw"_qs, u"h.example"_qs } });
    QCOMPARE(plan.added,
             (QList<Entry> { { u"ann"_qs, u"pw"_qs, u"https://a.example"_qs },
                             { u"tia"_qs, u"pw"_qs, u"Router"_qs } }));
    QCOMPARE(plan.summary(),
             (QStringList { u"To store: 2 entries."_qs, u"Skipped, not logins: 2 cards."_qs,
                            u"Skipped, already in the vault: 2 logins."_qs,
                            u"Not carried over (an entry keeps a user name, a password and a "
                            "location): 1 title, 2 folders and groups."_qs,
                            u"Cannot be stored: 2 logins."_qs }));
    // "Pipes" and "No user" are the two logins that cannot be stored, and the bad lines keep them
    // in the order they were added.
    QCOMPARE(plan.badLines().size(), 2);
    QVERIFY(plan.badLines().first().startsWith(u"\"Pipes\": The password cannot contain"_qs));
    QCOMPARE(plan.badLines().last(), u"\"No user\": the user name is empty"_qs);
}

QTEST_GUILESS_MAIN(tst_ImportFormats)
#include "tst_importformats.moc"

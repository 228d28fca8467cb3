/*
 * Tests sealing of a legacy vault file: a VaultSession seals the file that init prepares, then the
 * tests unseal it, save through it, open it under other parameters, refuse damaged headers, refuse
 * every changed byte and every cut, and look for secrets in the sealed bytes. Because init runs
 * before each test function, every test starts in a fresh temporary folder with the same legacy
 * bytes. sealedVault writes those bytes to the vault's path, seals them there and returns the
 * sealed file. The lower-level checks call SealedVault::readHeader, then deriveKey, then open,
 * each needing what the one before it gave.
 */
#include "support/testfiles.h"
#include "vault/cipher.h"
#include "vault/sealedvault.h"
#include "vault/vaultsession.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using TestFiles::readAll;
using TestFiles::writeAll;

namespace {

// Cheap parameters keep the many openings below quick; the defaults are timed in the benchmarks.
const SealedVault::Parameters Quick { 1, 64 * 1024 };
// The master password holds a non-ASCII letter and must come back as the first line of the file.
const QString Master = u"M\u00e4ster pass"_qs;
// These become the first two records of the legacy file; a third, short record follows them there.
const QList<Entry> Entries = { { u"alice@example.org"_qs, u"s3cret-one"_qs, u"www.example.org"_qs },
                               { u"b\u00f6b"_qs, u"hunter22"_qs, u"/srv/backup"_qs } };

} // namespace

class tst_SealedVault : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls init before every test function.
    void init();

    void sealThenUnsealGivesBackTheBytes();
    void savesStaySealedWithFreshNonces();
    void otherParametersStillOpen();
    void headersThatAreRefused_data();
    void headersThatAreRefused();
    void everyChangeAndCutIsRefused();
    void holdsNothingReadable();

private:
    // Seals the legacy bytes in place and returns the sealed file; a failure to seal ends the
    // whole run through qFatal.
    QByteArray sealedVault();
    // The vault file's path inside the current temporary folder, as VaultFile names it.
    QString path() const { return VaultFile(m_folder->path()).path(); }

    // Replaced by each init, which destroys the previous QTemporaryDir and so removes the last
    // test's folder.
    std::unique_ptr<QTemporaryDir> m_folder;
    QByteArray m_legacy;
};

void tst_SealedVault::init()
{
    // chopped(2) takes the last two bytes off the serialized file before the short record is
    // appended.
    m_folder = std::make_unique<QTemporaryDir>();
    // A legacy file with a record the fields alone would not write back.
    m_legacy = VaultFile::serialize(Master, Entries).chopped(2) + Cipher::cipherBytes("short|||")
        + "\r\n\r\n";
}

QByteArray tst_SealedVault::sealedVault()
{
    // The legacy bytes are written first every time, so each call seals the same input whatever an
    // earlier call left.
    writeAll(path(), m_legacy);
    VaultSession session(m_folder->path());
    if (!session.sealFile(Master, Quick))
        qFatal("cannot seal");
    return readAll(path());
}

void tst_SealedVault::sealThenUnsealGivesBackTheBytes()
{
    const QByteArray sealed = sealedVault();
    QVERIFY(SealedVault::isSealed(sealed));
    // Sealing adds exactly one header and one tag around the legacy bytes: N legacy bytes make
    // HeaderSize + N + TagSize.
    QCOMPARE(sealed.size(), SealedVault::HeaderSize + m_legacy.size() + SealedVault::TagSize);

    VaultSession session(m_folder->path());
    QString firstLine;
    // The first line can be read before unsealing, and the session then reports the file as
    // sealed.
    QVERIFY(session.readFirstLine(&firstLine));
    QVERIFY(session.isSealed());
    // A wrong password is reported as such and does not stop the right one from opening
    // afterwards.
    QCOMPARE(session.unseal(u"wrong"_qs), VaultSession::UnsealResult::WrongPassword);
    QCOMPARE(session.unseal(Master), VaultSession::UnsealResult::Opened);
    VaultContents contents;
    QVERIFY(session.read(&contents));
    QCOMPARE(contents.firstLine, Master);
    // Only the first two records are compared, because the third is the short record that init
    // added.
    QCOMPARE(contents.entries.mid(0, 2), Entries);
    // Unsealing writes back exactly the legacy bytes, the short record included.
    QVERIFY(session.unsealFile());
    QCOMPARE(readAll(path()), m_legacy);
}

void tst_SealedVault::savesStaySealedWithFreshNonces()
{
    const QByteArray first = sealedVault();
    VaultSession session(m_folder->path());
    QString firstLine;
    QVERIFY(session.readFirstLine(&firstLine));
    QCOMPARE(session.unseal(Master), VaultSession::UnsealResult::Opened);
    VaultContents contents;
    QVERIFY(session.read(&contents));
    QCOMPARE(session.save(Master, contents.entries), VaultSession::SaveResult::Saved);
    const QByteArray second = readAll(path());
    QVERIFY(SealedVault::isSealed(second));
    // The same legacy bytes, the same salt, another nonce.
    QCOMPARE(second.first(SealedVault::HeaderSize - SealedVault::NonceSize),
             first.first(SealedVault::HeaderSize - SealedVault::NonceSize));
    // Each save must use a nonce different from the one before.
    QVERIFY(
        second.sliced(SealedVault::HeaderSize - SealedVault::NonceSize, SealedVault::NonceSize)
        != first.sliced(SealedVault::HeaderSize - SealedVault::NonceSize, SealedVault::NonceSize));
    // After a save from the parsed entries, unsealing still gives the original legacy bytes, so
    // the save carried them over.
    QVERIFY(session.unsealFile());
    QCOMPARE(readAll(path()), m_legacy);
}

void tst_SealedVault::otherParametersStillOpen()
{
    // Parameter sets other than Quick; the opener is never told them and must take them from the
    // header.
    for (const SealedVault::Parameters parameters :
         { SealedVault::Parameters { 2, 256 * 1024 }, SealedVault::Parameters { 4, 8192 } }) {
        writeAll(path(), m_legacy);
        VaultSession sealer(m_folder->path());
        QVERIFY(sealer.sealFile(Master, parameters));
        VaultSession opener(m_folder->path());
        QCOMPARE(opener.unseal(Master), VaultSession::UnsealResult::Opened);
        QVERIFY(opener.unsealFile());
        QCOMPARE(readAll(path()), m_legacy);
    }
}

// Each row overwrites bytes at an offset in a freshly sealed file and names a phrase the error
// text must contain.
void tst_SealedVault::headersThatAreRefused_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unknown version") << 8 << QByteArray("\x02") << u"format version 2"_qs;
    QTest::newRow("unknown derivation") << 9 << QByteArray("\x01") << u"key derivation"_qs;
    QTest::newRow("no passes") << 12 << QByteArray(4, '\0') << u"0 passes"_qs;
    QTest::newRow("a million passes") << 12 << QByteArray("\x40\x42\x0f\x00", 4) << u"passes"_qs;
    QTest::newRow("more memory than the machine has")
        << 16 << QByteArray("\0\0\0\0\0\0\0\x40", 8) << u"MiB of memory"_qs;
    QTest::newRow("too little memory") << 16 << QByteArray(8, '\0') << u"MiB of memory"_qs;
    QTest::newRow("empty salt") << 24 << QByteArray(16, '\0') << u"empty salt"_qs;
}

void tst_SealedVault::headersThatAreRefused()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    // A freshly sealed file for each row.
    QByteArray sealed = sealedVault();
    sealed.replace(offset, bytes.size(), bytes);
    writeAll(path(), sealed);
    VaultSession session(m_folder->path());
    // The header is refused before any key is derived, so unseal reports Refused rather than
    // WrongPassword, and the file is left as it was.
    QVERIFY(!session.checkSealedHeader());
    QVERIFY2(session.errorString().contains(reason), qPrintable(session.errorString()));
    QCOMPARE(session.unseal(Master), VaultSession::UnsealResult::Refused);
    QCOMPARE(readAll(path()), sealed);
}

void tst_SealedVault::everyChangeAndCutIsRefused()
{
    const QByteArray sealed = sealedVault();
    SealedVault::Header header;
    QString error;
    QByteArray key;
    // The right key is derived once and reused for every change that leaves the salt and limits
    // alone.
    QVERIFY(SealedVault::readHeader(sealed, &header, &error));
    QVERIFY(SealedVault::deriveKey(Master, header, &key));
    QByteArray legacy;
    QVERIFY(SealedVault::open(sealed, header, key, &legacy));

    // Every byte changed, one at a time: refused or not opened, never opened.
    int tried = 0;
    QRandomGenerator random(7);
    for (qsizetype at = 0; at < sealed.size(); ++at) {
        QByteArray changed = sealed;
        // XOR with a value from 1 to 255, never 0, so the byte always changes.
        changed[at] = char(changed[at] ^ char(1 + random.bounded(255)));
        SealedVault::Header changedHeader;
        // A changed header may be refused outright, which is allowed; only a header that still
        // reads must then fail to open.
        if (SealedVault::readHeader(changed, &changedHeader, &error)) {
            QByteArray changedKey = key;
            // Deriving the key again only when the salt or limits changed keeps the thousands of
            // tries quick.
            if (changedHeader.salt != header.salt
                || changedHeader.parameters.opsLimit != header.parameters.opsLimit
                || changedHeader.parameters.memoryLimit != header.parameters.memoryLimit)
                QVERIFY(SealedVault::deriveKey(Master, changedHeader, &changedKey));
            QVERIFY2(!SealedVault::open(changed, changedHeader, changedKey, &legacy),
                     qPrintable(QStringLiteral("byte %1 changed, still opened").arg(at)));
        }
        ++tried;
    }
    // Cut at every length up to the header and the tag, and at a sample beyond.
    for (qsizetype length = 0; length < sealed.size(); length += length < 100 ? 1 : 7) {
        const QByteArray cut = sealed.first(length);
        SealedVault::Header cutHeader;
        if (SealedVault::readHeader(cut, &cutHeader, &error))
            QVERIFY(!SealedVault::open(cut, cutHeader, key, &legacy));
        ++tried;
    }
    // Through the session, a changed file is a wrong password and stays as it is.
    QByteArray changed = sealed;
    // Flips one bit of the last byte, which lies in the tag.
    changed[changed.size() - 1] = char(changed[changed.size() - 1] ^ 0x20);
    writeAll(path(), changed);
    VaultSession session(m_folder->path());
    // A damaged file cannot be told from a wrong key, and the session does not rewrite it.
    QCOMPARE(session.unseal(Master), VaultSession::UnsealResult::WrongPassword);
    QCOMPARE(readAll(path()), changed);
    qInfo("changed or cut sealed files tried: %d", tried);
}

void tst_SealedVault::holdsNothingReadable()
{
    const QByteArray sealed = sealedVault();
    // The master password and every field of both entries.
    QStringList secrets = { Master };
    for (const Entry &entry : Entries)
        secrets << entry.username << entry.password << entry.location;
    for (const QString &secret : std::as_const(secrets)) {
        // As UTF-8, as the code page's bytes and as the vault's ciphered bytes; any four in a row.
        QByteArray ciphered;
        Cipher::appendCiphered(ciphered, secret);
        for (const QByteArray &form :
             { secret.toUtf8(), Cipher::cipherBytes(ciphered), ciphered }) {
            // Every window of four bytes in each form; a form shorter than four bytes checks
            // nothing.
            for (qsizetype at = 0; at + 4 <= form.size(); ++at)
                QVERIFY2(!sealed.contains(form.sliced(at, 4)),
                         qPrintable(u"part of "_qs + secret + u" is readable"_qs));
        }
    }
}

// No QApplication is made.
QTEST_APPLESS_MAIN(tst_SealedVault)
#include "tst_sealedvault.moc"

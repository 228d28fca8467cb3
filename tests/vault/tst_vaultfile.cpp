/*
 * Tests VaultFile, which keeps a vault as data.enc in a given folder: a ciphered first line with
 * the master password, then one ciphered record per entry, each line ended by CR LF. The helper
 * ciphered builds expected bytes through Cipher, so files are compared byte for byte. The tests
 * cover creating the file, splitting lines, parsing records at their ||| separators, reading, and
 * round trips of every character. They also cover owner-only permissions and failures that must
 * leave the earlier file untouched.
 */
#include "support/filesizelimit.h"
#include "support/testfiles.h"
#include "vault/cipher.h"
#include "vault/vaultfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using TestFiles::readAll;
using TestFiles::writeAll;

namespace {

// Ciphers text as the vault stores one line, with no line end, so each test appends CR LF where
// the layout needs one.
QByteArray ciphered(const QString &text)
{
    QByteArray bytes;
    Cipher::appendCiphered(bytes, text);
    return bytes;
}

} // namespace

class tst_VaultFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void layouts();
    void workedExample();
    void splitLines_data();
    void splitLines();
    void parseRecord_data();
    void parseRecord();
    void readSkipsBlankLines();
    void readEmptyAndMissing();
    void everyFieldRoundTrips();
    void ownerOnly();
    void failedWriteKeepsPreviousFile();
    void failedCreateAndRead();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

// Each test gets a fresh empty folder; replacing the pointer destroys the previous QTemporaryDir,
// which removes its files.
void tst_VaultFile::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
}

void tst_VaultFile::layouts()
{
    VaultFile vault(m_folder->path());
    QCOMPARE(vault.path(), m_folder->filePath(u"data.enc"_qs));

    // ensureExists writes a file holding only CR LF when there is none, and leaves an existing
    // file as it is, as the second call over "keep" shows.
    QVERIFY(vault.ensureExists());
    QCOMPARE(readAll(vault.path()), QByteArray("\r\n"));
    writeAll(vault.path(), "keep");
    QVERIFY(vault.ensureExists());
    QCOMPARE(readAll(vault.path()), QByteArray("keep"));

    QVERIFY(vault.writeFirstPassword(u"secret"_qs));
    QCOMPARE(readAll(vault.path()), ciphered(u"secret"_qs) + "\r\n");

    // A save with no entries still ends with a second CR LF after the password line, which
    // writeFirstPassword does not add.
    QVERIFY(vault.save(u"secret"_qs, {}));
    QCOMPARE(readAll(vault.path()), ciphered(u"secret"_qs) + "\r\n\r\n");
}

void tst_VaultFile::workedExample()
{
    VaultFile vault(m_folder->path());
    QVERIFY(vault.save(u"pw"_qs,
                       { { u"abc"_qs, u"P"_qs, u"abc"_qs }, { u"x"_qs, u"y"_qs, QString() } }));
    // The expected file is the ciphered password line, then the two ciphered records, each
    // followed by CR LF, then one more CR LF, as in layouts.
    QCOMPARE(readAll(vault.path()),
             QByteArray::fromHex("f0f7"
                                 "0d0a"
                                 "e1e2e3fcfcfcd0fcfcfce1e2e3"
                                 "0d0a"
                                 "f8fcfcfcf9fcfcfc"
                                 "0d0a"
                                 "0d0a"));
}

void tst_VaultFile::splitLines_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QList<QByteArray>>("lines");
    // Only CR LF and a lone CR end a line; a final line end adds no empty line after it, and a
    // lone LF stays inside its line as data.
    QTest::newRow("empty") << QByteArray() << QList<QByteArray>();
    QTest::newRow("CR LF only") << QByteArray("\r\n") << QList<QByteArray> { "" };
    QTest::newRow("no final line end") << QByteArray("a\r\nb") << QList<QByteArray> { "a", "b" };
    QTest::newRow("final CR LF adds no line")
        << QByteArray("a\r\nb\r\n") << QList<QByteArray> { "a", "b" };
    QTest::newRow("lone CR ends a line") << QByteArray("a\rb") << QList<QByteArray> { "a", "b" };
    QTest::newRow("lone LF is data") << QByteArray("a\nb\r\n") << QList<QByteArray> { "a\nb" };
    // In "a\r\r\nb" the first CR ends "a", and CR LF then ends an empty line, so there are three
    // lines.
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QList<QByteArray> { "a", "", "b" };
    QTest::newRow("empty lines") << QByteArray("\r\n\r\n") << QList<QByteArray> { "", "" };
}

void tst_VaultFile::splitLines()
{
    QFETCH(QByteArray, data);
    QFETCH(QList<QByteArray>, lines);
    QList<QByteArray> actual;
    // splitLines yields QByteArrayView pieces, so each is copied into a QByteArray before the
    // lists are compared.
    for (const QByteArrayView line : VaultFile::splitLines(data))
        actual.append(line.toByteArray());
    QCOMPARE(actual, lines);
}

void tst_VaultFile::parseRecord_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("writtenBack");
    // A record splits at the first ||| and at the next ||| after it; bars beside a separator or
    // inside a field stay in that field, and everything after the second separator, later
    // separators included, is the location.
    QTest::newRow("three fields") << u"u|||p|||l"_qs << u"u"_qs << u"p"_qs << u"l"_qs
                                  << u"u|||p|||l"_qs;
    QTest::newRow("empty location")
        << u"u|||p|||"_qs << u"u"_qs << u"p"_qs << QString() << u"u|||p|||"_qs;
    QTest::newRow("bars inside fields")
        << u"|u||x|||p|q|||l|"_qs << u"|u||x"_qs << u"p|q"_qs << u"l|"_qs << u"|u||x|||p|q|||l|"_qs;
    QTest::newRow("location starts with a bar")
        << u"u|||p||||l"_qs << u"u"_qs << u"p"_qs << u"|l"_qs << u"u|||p||||l"_qs;
    // A short record is written back as it was read while its entry is unchanged.
    QTest::newRow("one separator") << u"u|||p"_qs << u"u"_qs << u"p"_qs << QString() << u"u|||p"_qs;
    QTest::newRow("no separator") << u"only"_qs << u"only"_qs << QString() << QString()
                                  << u"only"_qs;
    QTest::newRow("one separator, password ends in a bar")
        << u"u|||p|"_qs << u"u"_qs << u"p|"_qs << QString() << u"u|||p|"_qs;
    QTest::newRow("more separators stay in the location")
        << u"u|||p|||l|||m|||"_qs << u"u"_qs << u"p"_qs << u"l|||m|||"_qs << u"u|||p|||l|||m|||"_qs;
}

void tst_VaultFile::parseRecord()
{
    QFETCH(QString, record);
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(QString, location);
    QFETCH(QString, writtenBack);
    // parseRecord takes the ciphered bytes of one line; serialize with an empty password then
    // gives CR LF, the record, and the closing CR LF pair, so writtenBack is checked inside that
    // frame.
    const Entry entry = VaultFile::parseRecord(ciphered(record));
    QCOMPARE(entry.username, username);
    QCOMPARE(entry.password, password);
    QCOMPARE(entry.location, location);
    QCOMPARE(VaultFile::serialize(QString(), { entry }),
             QByteArray("\r\n") + ciphered(writtenBack) + "\r\n\r\n");
}

void tst_VaultFile::readSkipsBlankLines()
{
    VaultFile vault(m_folder->path());
    VaultContents contents;

    // A file that is one password line with no line end at all still reads, with no entries.
    writeAll(vault.path(), ciphered(u"master"_qs));
    QVERIFY(vault.read(&contents));
    QCOMPARE(contents.firstLine, u"master"_qs);
    QCOMPARE(contents.entries.size(), 0);

    // Empty lines and a line holding only a plain, unciphered space are skipped instead of being
    // read as records.
    writeAll(vault.path(),
             ciphered(u"master"_qs) + "\r\n\r\n " + "\r\n" + ciphered(u"a|||b|||c"_qs)
                 + "\r\n\r\n");
    QVERIFY(vault.read(&contents));
    QCOMPARE(contents.entries, QList<Entry>({ { u"a"_qs, u"b"_qs, u"c"_qs } }));

    // A ciphered space (A0) is a record, not a blank line.
    writeAll(vault.path(), ciphered(u"m"_qs) + "\r\n" + ciphered(u" "_qs) + "\r\n");
    QVERIFY(vault.read(&contents));
    QCOMPARE(contents.entries, QList<Entry>({ { u" "_qs, QString(), QString() } }));
}

void tst_VaultFile::readEmptyAndMissing()
{
    VaultFile vault(m_folder->path());
    // Stale contents show that the successful read of an empty file below replaces both the first
    // line and the entries.
    VaultContents contents { u"stale"_qs, { {} } };
    QVERIFY(!vault.read(&contents));
    QVERIFY(!vault.errorString().isEmpty());

    // An existing but empty file reads as a valid vault, unlike a missing one: empty first line,
    // no entries.
    writeAll(vault.path(), QByteArray());
    QVERIFY(vault.read(&contents));
    QCOMPARE(contents.firstLine, QString());
    QVERIFY(contents.entries.isEmpty());
}

void tst_VaultFile::everyFieldRoundTrips()
{
    QString everyCharacter;
    // Collects what every stored byte except two deciphers to, so the password field carries
    // nearly the whole character range through save and read.
    for (int byte = 0; byte < 256; ++byte) {
        if (byte != 0x8D && byte != '|')
            everyCharacter += Cipher::decipherLine(QByteArray(1, char(byte ^ 0x80)));
    }
    // U+0160 is stored as a lone LF inside its line and must come back unchanged.
    const QList<Entry> entries = { { u"\u0160user"_qs, everyCharacter, u"x\u0160y|"_qs },
                                   { u"|a||b"_qs, u"||x"_qs, QString() } };
    VaultFile vault(m_folder->path());
    QVERIFY(vault.save(u"m\u20AC"_qs, entries));
    VaultContents contents;
    QVERIFY(vault.read(&contents));
    QCOMPARE(contents.firstLine, u"m\u20AC"_qs);
    QCOMPARE(contents.entries, entries);
}

void tst_VaultFile::ownerOnly()
{
    VaultFile vault(m_folder->path());
    writeAll(vault.path(), "\r\n");
    // Whatever permissions the file had, writing the first password must leave only the owner's
    // read and write bits.
    QFile::setPermissions(vault.path(), QFile::Permissions(0x6644));
    QVERIFY(vault.writeFirstPassword(u"pass"_qs));
    QCOMPARE(QFile::permissions(vault.path()),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

void tst_VaultFile::failedWriteKeepsPreviousFile()
{
    VaultFile vault(m_folder->path());
    const QByteArray previous
        = ciphered(u"master"_qs) + "\r\n" + ciphered(u"a|||b|||c"_qs) + "\r\n\r\n";
    writeAll(vault.path(), previous);

    // 200 entries far exceed a limit of the previous size plus ten bytes, so writing the new file
    // fails.
    QList<Entry> many;
    for (int i = 0; i < 200; ++i)
        many.append({ u"user"_qs, u"password"_qs, u"https://example.org/"_qs });
    {
        const FileSizeLimit limit(previous.size() + 10);
        QVERIFY(!vault.save(u"master"_qs, many));
    }
    QVERIFY(!vault.errorString().isEmpty());
    QCOMPARE(readAll(vault.path()), previous);
    // Afterwards the folder holds only data.enc, so a failed save leaves no other file beside it.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList { u"data.enc"_qs });
}

void tst_VaultFile::failedCreateAndRead()
{
    VaultFile missingFolder(m_folder->filePath(u"missing"_qs));
    // ensureExists does not create a missing folder; it fails and gives a reason.
    QVERIFY(!missingFolder.ensureExists());
    QVERIFY(!missingFolder.errorString().isEmpty());

    // A folder where the file should be: nothing can be read or written, and nothing is lost.
    QVERIFY(QDir(m_folder->path()).mkdir(u"data.enc"_qs));
    VaultFile vault(m_folder->path());
    QVERIFY(!vault.ensureExists());
    VaultContents contents;
    QVERIFY(!vault.read(&contents));
    QVERIFY(!vault.save(u"m"_qs, {}));
    QVERIFY(QFileInfo(vault.path()).isDir());
}

QTEST_APPLESS_MAIN(tst_VaultFile)
#include "tst_vaultfile.moc"

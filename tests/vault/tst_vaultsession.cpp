#include "support/filesizelimit.h"
#include "support/testfiles.h"
#include "vault/atomicfile.h"
#include "vault/conflictcopies.h"
#include "vault/programfolder.h"
#include "vault/sealedvault.h"
#include "vault/vault.h"
#include "vault/vaultbackups.h"
#include "vault/vaultlocation.h"
#include "vault/vaultsession.h"
#include "vault/vaultshape.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using TestFiles::readAll;
using TestFiles::writeAll;

namespace {

QList<Entry> manyEntries(int count)
{
    QList<Entry> entries;
    for (int i = 0; i < count; ++i)
        entries.append({ u"user%1"_qs.arg(i), u"p\u00e4ss-%1"_qs.arg(i * 7),
                         u"https://site%1.example.org"_qs.arg(i) });
    return entries;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class tst_VaultSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void locationRule();
    void oneWriterPerVault();
    void changesFromOutsideAreNeverOverwritten();
    void loadedIsSavedForAnyBytes();
    void restoredVaultIsMadeOwnerOnlyAndLeftoversGo();
    void saveFaultSweep();
    void backupsKeepWhatSavesReplaced();
    void backupsKeptOverManyDays();
    void backupsAreRealFilesInOnlyOurFolder();
    void backupsNamedForTheFutureAge();
    void cutShortVersionsAreNeverRead();
    void conflictCopiesAreKnownByName_data();
    void conflictCopiesAreKnownByName();
    void conflictCopyMergesOverItsCommonBackup();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

void tst_VaultSession::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
}

void tst_VaultSession::locationRule()
{
    const QString program = m_folder->filePath(u"bin"_qs);
    QVERIFY(QDir().mkpath(program));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_folder->filePath(u"share"_qs)));
    setProgramFolder(program);

    QCOMPARE(userDataFolder(), m_folder->filePath(u"share/Corvelle"_qs));
    QCOMPARE(vaultFolder(), userDataFolder());
    // The data folder is made owner-only when first needed.
    VaultSession fresh(vaultFolder());
    QVERIFY(fresh.ensureFolder());
    QCOMPARE(QFile::permissions(userDataFolder()) & 0x0077, QFile::Permissions());

    // A data.enc beside the program keeps the vault there, even an empty one.
    writeAll(program + u"/data.enc"_qs, QByteArray());
    QCOMPARE(vaultFolder(), program);
    setProgramFolder(QString());
}

void tst_VaultSession::oneWriterPerVault()
{
    VaultSession first(m_folder->path());
    VaultSession second(m_folder->path());
    QCOMPARE(first.lock(), VaultSession::LockResult::Taken);
    QCOMPARE(second.lock(), VaultSession::LockResult::InUse);
    first.unlock();
    QVERIFY(!QFile::exists(first.lockPath()));
    QCOMPARE(second.lock(), VaultSession::LockResult::Taken);
    second.unlock();

    // A lock whose program has ended is taken over: this one's own lock, with the number of a
    // process that has ended in place of its own.
    QCOMPARE(second.lock(), VaultSession::LockResult::Taken);
    QByteArray lockText = readAll(second.lockPath());
    second.unlock();
    QProcess ended;
    ended.start(u"true"_qs);
    QVERIFY(ended.waitForStarted());
    const qint64 endedId = ended.processId();
    QVERIFY(ended.waitForFinished());
    lockText.replace(0, lockText.indexOf('\n'), QByteArray::number(endedId));
    writeAll(first.lockPath(), lockText);
    QCOMPARE(first.lock(), VaultSession::LockResult::Taken);
    first.unlock();

    // Another process that holds the lock keeps it until it is killed, and no longer.
    QProcess holder;
    holder.start(u"flock"_qs,
                 { u"--nonblock"_qs, u"--no-fork"_qs, first.lockPath(), u"sh"_qs, u"-c"_qs,
                   u"echo held; exec sleep 60"_qs });
    QVERIFY(holder.waitForReadyRead());
    QCOMPARE(first.lock(), VaultSession::LockResult::InUse);
    QCOMPARE(first.errorString(), u"another program has it open"_qs);
    holder.kill();
    QVERIFY(holder.waitForFinished());
    QCOMPARE(first.lock(), VaultSession::LockResult::Taken);
    const QByteArray ownId = QByteArray::number(QCoreApplication::applicationPid());
    QCOMPARE(readAll(first.lockPath()).split('\n').value(0), ownId);
}

void tst_VaultSession::changesFromOutsideAreNeverOverwritten()
{
    VaultSession session(m_folder->path());
    const QList<Entry> mine = { { u"mine"_qs, u"1"_qs, u"a"_qs } };
    const QByteArray theirs = VaultFile::serialize(u"m"_qs, { { u"theirs"_qs, u"2"_qs, u"b"_qs } });
    writeAll(session.path(), VaultFile::serialize(u"m"_qs, {}));
    VaultContents contents;
    QVERIFY(session.read(&contents));

    // The same bytes written again are no change.
    QTest::qWait(5);
    writeAll(session.path(), VaultFile::serialize(u"m"_qs, {}));
    QCOMPARE(session.save(u"m"_qs, mine), VaultSession::SaveResult::Saved);

    writeAll(session.path(), theirs);
    QCOMPARE(session.save(u"m"_qs, QList<Entry>()), VaultSession::SaveResult::ChangedOutside);
    QCOMPARE(readAll(session.path()), theirs);

    // Written over only with the other version kept in backups.
    QVERIFY(session.saveOverChange(u"m"_qs, EntryStore::fromEntries(mine)));
    const QDir backups(m_folder->filePath(u"backups"_qs));
    QCOMPARE(readAll(backups.filePath(backups.entryList(QDir::Files).last())), theirs);
    QCOMPARE(readAll(session.path()), VaultFile::serialize(u"m"_qs, mine));
    QCOMPARE(session.save(u"m"_qs, mine), VaultSession::SaveResult::Saved);

    // A version read to be merged is not taken by reading it: with another master password the
    // next save still asks; a merge is written only over the version it read.
    const QByteArray otherMaster = VaultFile::serialize(u"other"_qs, mine);
    writeAll(session.path(), otherMaster);
    QCOMPARE(session.save(u"m"_qs, mine), VaultSession::SaveResult::ChangedOutside);
    VaultRecords records;
    VaultSession::Image outside;
    QCOMPARE(session.readOutside(u"m"_qs, &records, &outside),
             VaultSession::ReloadResult::OtherPassword);
    QCOMPARE(session.save(u"m"_qs, mine), VaultSession::SaveResult::ChangedOutside);
    QCOMPARE(readAll(session.path()), otherMaster);
    writeAll(session.path(), theirs);
    QCOMPARE(session.readOutside(u"m"_qs, &records, &outside),
             VaultSession::ReloadResult::Reloaded);
    QCOMPARE(records.store.entries(), VaultFile::parse(theirs).entries);
    QTest::qWait(5);
    writeAll(session.path(), otherMaster);
    const EntryStore mineStore = EntryStore::fromEntries(mine);
    QCOMPARE(session.saveOver(outside, u"m"_qs, mineStore),
             VaultSession::SaveResult::ChangedOutside);
    writeAll(session.path(), theirs);
    QCOMPARE(session.saveOver(outside, u"m"_qs, mineStore), VaultSession::SaveResult::Saved);
    QCOMPARE(session.save(u"m"_qs, mine), VaultSession::SaveResult::Saved);

    // What was read ahead is handed over only while the file is unchanged.
    VaultSession ahead(m_folder->path());
    ahead.prefetch();
    writeAll(session.path(), theirs);
    QVERIFY(ahead.read(&contents));
    QCOMPARE(contents.entries, VaultFile::parse(theirs).entries);
    ahead.prefetch();
    QVERIFY(ahead.read(&contents));
    QCOMPARE(contents.entries, VaultFile::parse(theirs).entries);
    // Room made ahead is read into; a file grown past it meanwhile is read whole all the same.
    const QByteArray larger = theirs + theirs.mid(theirs.indexOf('\n') + 1);
    for (const QByteArray &data : { larger, theirs }) {
        ahead.makeRoom();
        writeAll(session.path(), data);
        ahead.prefetch();
        QVERIFY(ahead.read(&contents));
        QCOMPARE(contents.entries, VaultFile::parse(data).entries);
    }

    // A vault that has gone is written anew, whole.
    QVERIFY(QFile::remove(session.path()));
    QCOMPARE(session.save(u"m"_qs, mine), VaultSession::SaveResult::Saved);
    QCOMPARE(readAll(session.path()), VaultFile::serialize(u"m"_qs, mine));
}

void tst_VaultSession::loadedIsSavedForAnyBytes()
{
    // Random files of separators, line ends, blanks and other bytes: every record comes back
    // byte for byte after a load and a save, and loads again into the same entries.
    const QByteArray alphabet = QByteArray("\r\n \xfc\xfc\xfc"
                                           "ab\x80\x00\x8d\xa0",
                                           12);
    QRandomGenerator random(20261207);
    for (int round = 0; round < 3000; ++round) {
        QByteArray data(random.bounded(40), Qt::Uninitialized);
        for (char &byte : data)
            byte = random.bounded(4) ? alphabet[random.bounded(alphabet.size())]
                                     : char(random.bounded(256));
        const VaultContents loaded = VaultFile::parse(data);
        const QByteArray saved = VaultFile::serialize(loaded.firstLine, loaded.entries);
        QList<QByteArrayView> records;
        const QList<QByteArrayView> lines = VaultFile::splitLines(data);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (!lines[i].isEmpty() && lines[i] != " ")
                records.append(lines[i]);
        }
        const QList<QByteArrayView> savedLines = VaultFile::splitLines(saved);
        QCOMPARE(savedLines.size(), records.size() + 2);
        for (qsizetype i = 0; i < records.size(); ++i)
            QCOMPARE(savedLines[i + 1], records[i]);
        const VaultContents again = VaultFile::parse(saved);
        QCOMPARE(again.firstLine, loaded.firstLine);
        QCOMPARE(again.entries, loaded.entries);
    }
}

void tst_VaultSession::restoredVaultIsMadeOwnerOnlyAndLeftoversGo()
{
    VaultFile vault(m_folder->path());
    writeAll(vault.path(), "\r\n");
    QVERIFY(QFile::setPermissions(vault.path(), QFile::Permissions(0x6644)));
    QVERIFY(vault.makeOwnerOnly());
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(vault.path()).constData(), &status), 0);
    QCOMPARE(status.st_mode & 0777, 0600u);

    // Beside a legacy vault, a new one (master password only) and a sealed one, the user's own
    // copies stay whatever their names and contents; only a killed save's temporary files go.
    const QByteArray legacy = VaultFile::serialize(u"m"_qs, manyEntries(5));
    const QByteArray fresh = legacy.first(legacy.indexOf('\n') + 1);
    const QByteArray sealed = SealedVault::seal(legacy, SealedVault::newHeader({ 1, 8 << 10 }),
                                                QByteArray(SealedVault::KeySize, 'k'));
    const QString ours = u".data.enc"_qs + AtomicFile::UnfinishedMark;
    for (const QByteArray &kept : { legacy, fresh, sealed }) {
        const QMap<QString, QByteArray> userFiles = {
            { u"data.enc.backup"_qs, kept.first(kept.size() - 3) },
            { u"data.enc.sealed"_qs, kept.first(kept.size() / 2) },
            { u"data.enc.old123"_qs, kept.left(9) },
            { u"data.enc.Ab3xYz"_qs, QByteArray() },
            { u"data.enc.bak"_qs, kept },
            { ours + u"0123456789abcde"_qs, kept.left(4) },
            { ours + u"0123456789ABCDEF"_qs, kept.left(4) },
            { ours + u"0123456789abcdef0"_qs, kept.left(4) },
            { u".data.enc.conflict"_qs + AtomicFile::UnfinishedMark + u"0123456789abcdef"_qs,
              kept },
        };
        for (auto file = userFiles.begin(); file != userFiles.end(); ++file)
            writeAll(m_folder->filePath(file.key()), file.value());
        writeAll(vault.path(), kept);
        writeAll(m_folder->filePath(ours + u"00000000deadbeef"_qs), kept.left(7));
        writeAll(m_folder->filePath(ours + u"ffffffffffffffff"_qs), QByteArray());
        // A link of that name is not a file a save made.
        QVERIFY(QFile::link(vault.path(), m_folder->filePath(ours + u"1111111111111111"_qs)));

        QCOMPARE(vault.removeLeftoverTemporaries(), 2);
        for (auto file = userFiles.begin(); file != userFiles.end(); ++file)
            QCOMPARE(readAll(m_folder->filePath(file.key())), file.value());
        QCOMPARE(readAll(vault.path()), kept);
        QVERIFY(QFileInfo(m_folder->filePath(ours + u"1111111111111111"_qs)).isSymLink());
        QCOMPARE(filesIn(m_folder->path()).size(), userFiles.size() + 2);
        QVERIFY(QFile::remove(m_folder->filePath(ours + u"1111111111111111"_qs)));
    }
}

void tst_VaultSession::saveFaultSweep()
{
    const QList<Entry> entries = manyEntries(1000);
    const QByteArray full = VaultFile::serialize(u"master"_qs, entries);
    const QByteArray previous = VaultFile::serialize(u"master"_qs, manyEntries(3));

    // Every size where a line ends, and a stride through the rest.
    QList<qsizetype> sizes = { 1, 2, full.size() - 1 };
    for (qsizetype at = full.indexOf('\n'); at >= 0; at = full.indexOf('\n', at + 1)) {
        if (at < 400 || at > full.size() - 400)
            sizes << at << at + 1;
    }
    for (qsizetype size = 1; size < full.size(); size += 997)
        sizes << size;
    sizes.removeIf([&](qsizetype size) { return size >= full.size(); });

    int faults = 0;
    const auto checkFailure = [&](VaultSession &session) {
        QCOMPARE(session.save(u"master"_qs, entries), VaultSession::SaveResult::Failed);
        QVERIFY(!session.errorString().isEmpty());
        QVERIFY2(!session.errorString().contains(u"Unknown error"_qs),
                 qPrintable(session.errorString()));
        ++faults;
    };
    for (const qsizetype size : std::as_const(sizes)) {
        // The previous vault stays byte for byte, and nothing is left beside it.
        writeAll(VaultFile(m_folder->path()).path(), previous);
        {
            VaultSession session(m_folder->path());
            const FileSizeLimit limit { rlim_t(size) };
            checkFailure(session);
        }
        QCOMPARE(readAll(VaultFile(m_folder->path()).path()), previous);
        QCOMPARE(filesIn(m_folder->path()), QStringList { u"data.enc"_qs });

        // With no file to keep: none, or the whole new vault.
        QVERIFY(QFile::remove(VaultFile(m_folder->path()).path()));
        VaultSession session(m_folder->path());
        VaultSession::SaveResult result;
        {
            const FileSizeLimit limit { rlim_t(size) };
            result = session.save(u"master"_qs, entries);
        }
        ++faults;
        const QStringList left = filesIn(m_folder->path());
        if (result == VaultSession::SaveResult::Saved) {
            QCOMPARE(readAll(VaultFile(m_folder->path()).path()), full);
        } else {
            QVERIFY(left.isEmpty());
        }
    }

    // A folder where the file should be is left as it was.
    writeAll(m_folder->filePath(u"data.enc"_qs), previous);
    QVERIFY(QFile::remove(m_folder->filePath(u"data.enc"_qs)));
    QVERIFY(QDir(m_folder->path()).mkpath(u"data.enc/inside"_qs));
    VaultSession blocked(m_folder->path());
    checkFailure(blocked);
    QVERIFY(QFileInfo(m_folder->filePath(u"data.enc/inside"_qs)).isDir());

    // A folder that cannot be written to; the superuser writes anywhere, so only for others.
    if (::geteuid() != 0) {
        const QString locked = m_folder->filePath(u"locked"_qs);
        QVERIFY(QDir().mkpath(locked));
        writeAll(locked + u"/data.enc"_qs, previous);
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        VaultSession session(locked);
        checkFailure(session);
        QCOMPARE(readAll(locked + u"/data.enc"_qs), previous);
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qInfo("save faults tried: %d", faults);
}

void tst_VaultSession::backupsKeepWhatSavesReplaced()
{
    const QString vaultPath = VaultFile(m_folder->path()).path();
    const QByteArray first = VaultFile::serialize(u"m"_qs, manyEntries(2));
    writeAll(vaultPath, first);
    VaultSession session(m_folder->path());
    VaultContents contents;
    QVERIFY(session.read(&contents));
    QCOMPARE(session.save(u"m"_qs, manyEntries(3)), VaultSession::SaveResult::Saved);
    QVERIFY(session.backupProblem().isEmpty());
    // Sealed, then saved: the backups hold each version replaced, the sealed one sealed.
    QVERIFY(session.sealFile(u"m"_qs, { 1, 8 << 10 }));
    const QByteArray sealed = readAll(vaultPath);
    QCOMPARE(session.save(u"m"_qs, manyEntries(4)), VaultSession::SaveResult::Saved);

    VaultBackups backups(m_folder->path());
    const QStringList names = backups.names();
    QCOMPARE(names.size(), 3);
    QCOMPARE(readAll(backups.folder() + u'/' + names[2]), first);
    QCOMPARE(readAll(backups.folder() + u'/' + names[1]),
             VaultFile::serialize(u"m"_qs, manyEntries(3)));
    QCOMPARE(readAll(backups.folder() + u'/' + names[0]), sealed);
    QVERIFY(SealedVault::isSealed(readAll(backups.folder() + u'/' + names[0])));
    for (const QString &name : names)
        QCOMPARE(QFile::permissions(backups.folder() + u'/' + name) & 0x0077, QFile::Permissions());
    QCOMPARE(QFile::permissions(backups.folder()) & 0x0077, QFile::Permissions());
    // Read back with this run's key; one sealed with another key only when keys may be derived.
    VaultRecords records;
    const QString sealedBackup = backups.folder() + u'/' + names[0];
    QCOMPARE(session.readOther(sealedBackup, u"m"_qs, &records), VaultSession::ReadResult::Read);
    QCOMPARE(records.store.entries(), manyEntries(3));
    VaultSession another(m_folder->path());
    QCOMPARE(another.readOther(sealedBackup, u"m"_qs, &records, false),
             VaultSession::ReadResult::OtherKey);
    QCOMPARE(another.readOther(sealedBackup, u"x"_qs, &records),
             VaultSession::ReadResult::WrongPassword);
    QCOMPARE(another.readOther(sealedBackup, u"m"_qs, &records), VaultSession::ReadResult::Read);

    // A backup that cannot be written is said, and the save still happens.
    QVERIFY(QDir(backups.folder()).removeRecursively());
    writeAll(backups.folder(), "not a folder");
    QCOMPARE(session.save(u"m"_qs, manyEntries(5)), VaultSession::SaveResult::Saved);
    QVERIFY(!session.backupProblem().isEmpty());
    QVERIFY(session.read(&contents, u"m"_qs));
    QCOMPARE(contents.entries, manyEntries(5));
}

void tst_VaultSession::backupsKeptOverManyDays()
{
    // Four backups a day over 60 days, with two in one second now and then.
    VaultBackups backups(m_folder->path());
    QVERIFY(QDir().mkpath(backups.folder()));
    const QDateTime now(QDate(2026, 12, 7), QTime(15, 45, 2));
    QList<QPair<QDateTime, QString>> all;
    for (int day = 0; day < 60; ++day) {
        for (int hour : { 1, 7, 13, 19 }) {
            const QDateTime at(now.date().addDays(-day), QTime(hour, 0));
            QString name = u"data.enc."_qs + at.toString(u"yyyyMMdd-HHmmss"_qs);
            writeAll(backups.folder() + u'/' + name, VaultFile::serialize(u"x"_qs, {}));
            all.append({ at, name });
            if (hour == 13 && day % 7 == 0) {
                writeAll(backups.folder() + u'/' + name + u"-2"_qs, "y\r\n");
                all.append({ at, name + u"-2"_qs });
            }
        }
    }
    // Names no backup has, which are never touched.
    const QStringList others = { u"data.enc.notes"_qs,
                                 u"data.enc.20261207-1545"_qs,
                                 u"data.enc.20261207-154502-1"_qs,
                                 u"other.20261207-154502"_qs,
                                 u"data.enc.20261307-154502"_qs,
                                 u"data.enc.20260230-154502"_qs,
                                 u"data.enc.20261207-256002"_qs,
                                 u"data.enc.2026120-7154502"_qs,
                                 u"data.enc.20261207+154502"_qs };
    for (const QString &other : others)
        writeAll(backups.folder() + u'/' + other, "z");
    backups.prune(now);

    std::sort(all.begin(), all.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second > b.second;
    });
    QSet<QString> expected;
    for (qsizetype i = 0; i < VaultBackups::KeptNewest; ++i)
        expected.insert(all[i].second);
    QSet<QDate> days;
    for (const auto &[at, name] : std::as_const(all)) {
        if (at.date() > now.date().addDays(-VaultBackups::KeptDays) && !days.contains(at.date())) {
            days.insert(at.date());
            expected.insert(name);
        }
    }
    const QStringList left = backups.names();
    QCOMPARE(QSet<QString>(left.begin(), left.end()), expected);
    QCOMPARE(QDir(backups.folder()).entryList(QDir::Files).size(), expected.size() + others.size());
}

void tst_VaultSession::backupsAreRealFilesInOnlyOurFolder()
{
    // The vault a link to a file elsewhere: each backup holds the bytes the save replaced.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(u"real.enc"_qs);
    writeAll(target, VaultFile::serialize(u"m"_qs, manyEntries(1)));
    QVERIFY(QFile::link(target, VaultFile(m_folder->path()).path()));
    VaultSession session(m_folder->path());
    VaultContents contents;
    QVERIFY(session.read(&contents));
    for (int count = 2; count <= 4; ++count)
        QCOMPARE(session.save(u"m"_qs, manyEntries(count)), VaultSession::SaveResult::Saved);
    VaultBackups backups(m_folder->path());
    const QStringList names = backups.names();
    QCOMPARE(names.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QString path = backups.folder() + u'/' + names[i];
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(readAll(path), VaultFile::serialize(u"m"_qs, manyEntries(3 - i)));
    }
    QVERIFY(QFileInfo(VaultFile(m_folder->path()).path()).isSymLink());
    QCOMPARE(readAll(target), VaultFile::serialize(u"m"_qs, manyEntries(4)));

    // The backups folder a link to somewhere else, full of files with backups' names: nothing is
    // written or deleted there, the save happens and says why no backup was kept.
    QVERIFY(QDir(backups.folder()).removeRecursively());
    QTemporaryDir foreign;
    for (int day = 1; day <= 22; ++day)
        writeAll(foreign.filePath(u"data.enc.202611%1-120000"_qs.arg(day, 2, 10, QChar(u'0'))),
                 VaultFile::serialize(u"theirs"_qs, {}));
    QVERIFY(QFile::link(foreign.path(), backups.folder()));
    QCOMPARE(session.save(u"m"_qs, manyEntries(5)), VaultSession::SaveResult::Saved);
    QVERIFY(session.backupProblem().contains(u"link"_qs));
    QCOMPARE(QDir(foreign.path()).entryList(QDir::Files).size(), 22);
    QVERIFY(backups.names().isEmpty());
    VaultRecords records;
    QVERIFY(session.read(&records));
    QCOMPARE(records.store.count(), 5);

    // A folder of ours with files of backups' names that no save wrote: those are never pruned.
    QVERIFY(QFile::remove(backups.folder()));
    QVERIFY(QDir().mkpath(backups.folder()));
    for (int day = 1; day <= 25; ++day)
        writeAll(backups.folder() + u"/data.enc.202610%1-120000"_qs.arg(day, 2, 10, QChar(u'0')),
                 day % 2 ? QByteArray("notes of mine\n") : VaultFile::serialize(u"m"_qs, {}));
    QCOMPARE(session.save(u"m"_qs, manyEntries(6)), VaultSession::SaveResult::Saved);
    QVERIFY(session.backupProblem().isEmpty());
    int notes = 0;
    for (const QString &name : QDir(backups.folder()).entryList(QDir::Files))
        notes += readAll(backups.folder() + u'/' + name) == "notes of mine\n";
    QCOMPARE(notes, 13);
}

void tst_VaultSession::backupsNamedForTheFutureAge()
{
    // Twenty backups named for 2099 (a wrong clock on the machine that made them), two days old by
    // their files: three saves now keep all three versions, and the named-ahead ones age out.
    VaultBackups backups(m_folder->path());
    QVERIFY(QDir().mkpath(backups.folder()));
    const QDateTime twoDaysAgo = QDateTime::currentDateTime().addDays(-2);
    for (int i = 0; i < 20; ++i) {
        const QString path
            = backups.folder() + u"/data.enc.20990101-0000%1"_qs.arg(i, 2, 10, QChar(u'0'));
        writeAll(path, VaultFile::serialize(u"m"_qs, {}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(twoDaysAgo.addSecs(i), QFileDevice::FileModificationTime));
    }
    writeAll(VaultFile(m_folder->path()).path(), VaultFile::serialize(u"m"_qs, manyEntries(1)));
    VaultSession session(m_folder->path());
    VaultContents contents;
    QVERIFY(session.read(&contents));
    for (int count = 2; count <= 4; ++count)
        QCOMPARE(session.save(u"m"_qs, manyEntries(count)), VaultSession::SaveResult::Saved);
    const QStringList names = backups.names();
    QCOMPARE(names.size(), VaultBackups::KeptNewest);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(readAll(backups.folder() + u'/' + names[i]),
                 VaultFile::serialize(u"m"_qs, manyEntries(3 - i)));
    // The three named-ahead ones with the oldest files went.
    for (int i = 0; i < 20; ++i)
        QCOMPARE(names.contains(u"data.enc.20990101-0000%1"_qs.arg(i, 2, 10, QChar(u'0'))), i >= 3);
}

void tst_VaultSession::cutShortVersionsAreNeverRead()
{
    // Every cut of a small vault, legacy and sealed, and files that never were vaults: none is
    // read as a version to merge or restore, and each says why; the whole file is read.
    const QList<Entry> entries = manyEntries(3);
    const QByteArray legacy = VaultFile::serialize(u"m"_qs, entries);
    const QString vaultPath = VaultFile(m_folder->path()).path();
    writeAll(vaultPath, legacy);
    VaultSession session(m_folder->path());
    QVERIFY(session.sealFile(u"m"_qs, { 1, 8 << 10 }));
    const QByteArray sealed = readAll(vaultPath);
    const QString other = m_folder->filePath(u"other.enc"_qs);
    VaultRecords records;
    for (const QByteArray &whole : { legacy, sealed }) {
        for (qsizetype cut = 0; cut < whole.size(); ++cut) {
            writeAll(other, whole.first(cut));
            const VaultSession::ReadResult result = session.readOther(other, u"m"_qs, &records);
            QVERIFY2(result == VaultSession::ReadResult::Unusable,
                     qPrintable(QString::number(cut)));
            QVERIFY2(session.errorString().contains(u"cut short"_qs)
                         || session.errorString().contains(u"no entries"_qs)
                         || session.errorString().contains(u"damaged"_qs)
                         || session.errorString().contains(u"empty"_qs),
                     qPrintable(session.errorString()));
        }
        writeAll(other, whole);
        QCOMPARE(session.readOther(other, u"m"_qs, &records), VaultSession::ReadResult::Read);
        QCOMPARE(records.store.entries(), entries);
    }
    // The vault file itself cut by another program: not taken in as a change made outside.
    for (qsizetype cut = 0; cut < sealed.size(); cut += 7) {
        writeAll(vaultPath, sealed.first(cut));
        VaultSession::Image image;
        QCOMPARE(session.readOutside(u"m"_qs, &records, &image),
                 VaultSession::ReloadResult::Failed);
    }
    VaultSession legacySession(m_folder->path());
    writeAll(vaultPath, legacy);
    QVERIFY(legacySession.read(&records));
    for (qsizetype cut = 0; cut < legacy.size(); ++cut) {
        writeAll(vaultPath, legacy.first(cut));
        VaultSession::Image image;
        QCOMPARE(legacySession.readOutside(u"m"_qs, &records, &image),
                 VaultSession::ReloadResult::Failed);
    }
    writeAll(vaultPath, sealed);

    // Another key's seal cut after its header cannot tell damage from a wrong password.
    VaultSession another(m_folder->path());
    writeAll(other, sealed.first(sealed.size() - 1));
    QCOMPARE(another.readOther(other, u"m"_qs, &records), VaultSession::ReadResult::WrongPassword);
    QVERIFY(another.errorString().contains(u"damaged"_qs));

    const QList<QPair<QByteArray, QString>> strangers {
        { "title,username,password,url\r\nx,alice,pw,https://a.example\r\n", u"not a Corvelle"_qs },
        { "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/:/sbin/nologin\n",
          u"not a Corvelle"_qs },
        { "\r\n", u"before its master password"_qs },
        { "", u"empty"_qs },
    };
    for (const auto &[bytes, reason] : strangers) {
        writeAll(other, bytes);
        QCOMPARE(session.readOther(other, u"m"_qs, &records), VaultSession::ReadResult::Unusable);
        QVERIFY2(session.errorString().contains(reason), qPrintable(session.errorString()));
    }
    QByteArray noise(4096, Qt::Uninitialized);
    for (int round = 0; round < 50; ++round) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(noise.data()),
                                              noise.size() / 4);
        writeAll(other, noise);
        QCOMPARE(session.readOther(other, u"m"_qs, &records), VaultSession::ReadResult::Unusable);
    }
    // Far larger than any vault: refused by its size, without reading it.
    QFile huge(other);
    QVERIFY(huge.resize(VaultShape::LargestFile + 1));
    QCOMPARE(session.readOther(other, u"m"_qs, &records), VaultSession::ReadResult::Unusable);
    QVERIFY(session.errorString().contains(u"far larger"_qs));
}

void tst_VaultSession::conflictCopiesAreKnownByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("copy");
    const std::pair<const char *, bool> names[] = {
        { "data.sync-conflict-20261207-154502-7ZQK3CD.enc", true }, // Syncthing
        { "data (conflicted copy 2026-12-07 154502).enc", true }, // Nextcloud, ownCloud
        { "data (Alice's conflicted copy 2026-12-07).enc", true }, // Dropbox
        { "data.enc.conflict-20261207-154502", true }, // ours
        { "data.enc.conflict-20261207-154502-2", true },
        { "data.enc", false },
        { "data.enc.20261207-154502", false }, // a backup
        { "data.enc.backup", false },
        { "other.sync-conflict-20261207-154502-7ZQK3CD.enc", false },
        { "data.sync-conflict-20261207-154502-7ZQK3CD.enc.tmp", false },
        { "data (conflicted copy 2026-12-07 154502).txt", false },
        { ".data.enc.corvelle-unfinished-save-0123456789abcdef", false },
    };
    for (const auto &[name, copy] : names)
        QTest::newRow(name) << QString::fromUtf8(name) << copy;
}

void tst_VaultSession::conflictCopiesAreKnownByName()
{
    QFETCH(QString, name);
    QFETCH(bool, copy);
    QCOMPARE(ConflictCopies::isConflictCopy(name), copy);
}

void tst_VaultSession::conflictCopyMergesOverItsCommonBackup()
{
    const Entry a { u"a"_qs, u"1"_qs, u"x"_qs };
    const Entry b { u"b"_qs, u"2"_qs, u"y"_qs };
    const Entry c { u"c"_qs, u"3"_qs, u"z"_qs };
    const Entry d { u"d"_qs, u"4"_qs, QString() };
    writeAll(m_folder->filePath(u"data.enc"_qs), VaultFile::serialize(u"m"_qs, { a, b, c }));
    // Another machine added d to that version; this one deleted c, which keeps it in backups.
    const QString copy = m_folder->filePath(u"data.sync-conflict-20261207-101010-AB12.enc"_qs);
    writeAll(copy, VaultFile::serialize(u"m"_qs, { a, b, c, d }));
    Vault vault(m_folder->path());
    QVERIFY(vault.readFirstLine());
    QCOMPARE(vault.admit(u"m"_qs), Vault::Admission::Admitted);
    QVERIFY(vault.load());
    EntryChange deleted = EntryChange::remove(2);
    QCOMPARE(vault.apply(deleted), Vault::SaveResult::Saved);
    QCOMPARE(ConflictCopies::find(m_folder->path()), QStringList { copy });

    {
        FileMerge merge;
        QCOMPARE(vault.mergeFile(copy, &merge), Vault::ReadResult::Read);
        QVERIFY(merge.hasBase());
        QVERIFY(merge.merge().conflicts().isEmpty());
        QCOMPARE(merge.merge().result().entries(), QList<Entry>({ a, b, d }));
    }
    // Without it, nothing is deleted: two ways, what only the copy holds is added.
    QVERIFY(QDir(m_folder->filePath(u"backups"_qs)).removeRecursively());
    FileMerge merge;
    QCOMPARE(vault.mergeFile(copy, &merge), Vault::ReadResult::Read);
    QVERIFY(!merge.hasBase());
    QCOMPARE(merge.merge().result().entries(), QList<Entry>({ a, b, c, d }));
    QString error;
    QVERIFY(ConflictCopies::putAway(copy, m_folder->path(), &error));
    QVERIFY(QFile::exists(m_folder->filePath(u"backups/"_qs) + QFileInfo(copy).fileName()));
    QVERIFY(ConflictCopies::find(m_folder->path()).isEmpty());
}

QTEST_APPLESS_MAIN(tst_VaultSession)
#include "tst_vaultsession.moc"

/*
 * Drives one vault file through reading it plain or sealed, saving, sealing, unsealing, changing
 * its master password and writing over a version another program left. The version last read or
 * written is remembered as a file identity plus a content hash, and the save paths check it
 * through writeRefused(), so a file changed on disk since then is reported instead of written
 * over. For a sealed vault the session holds the current header and derived key; a new key or
 * header is swapped in only once the file it seals is written, and swapped back when the write
 * fails. Plain reads may be prefetched by VaultReadAhead and are used only while the file's
 * identity still matches; failures leave their reason in m_errorString.
 */
#include "vault/vaultsession.h"
#include "vault/modglobals.h"

#include <QCoreApplication>

#include "vault/atomicfile.h"
#include "vault/cipher.h"
#include "vault/vaultbackups.h"
#include "vault/vaultshape.h"
#include "vault/wipe.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <cstring>
#include <sodium.h>
#include <system_error>

namespace {

// The version this run knows is recognised by a hash of its bytes. It is compared only within
// one run, so a fast in-process hash serves; no one can choose the bytes to collide with it.
size_t contentHash(QByteArrayView data)
{
    return EntryStore::contentHash(data);
}

} // namespace

VaultSession::VaultSession(const QString &folder)
    : m_file(folder)
    , m_lock(m_file.path() + QStringLiteral(".lock"))
{ }

VaultSession::~VaultSession()
{
    // A prefetch still running is joined before the members it feeds go away; then the key is
    // wiped.
    takePrefetched();
    wipeKey();
}

void VaultSession::wipeKey()
{
    // Wiped and then emptied, so that m_key.isEmpty() marks that no key is held, as readImage
    // checks.
    wipe(m_key);
    m_key.clear();
}

bool VaultSession::ensureFolder()
{
    const QString folder = m_file.folder();
    if (QFileInfo(folder).isDir())
        return true;
    // Cleared so that a failure of mkpath that sets no errno gets the generic message rather than
    // a stale reason.
    errno = 0;
    if (!QDir().mkpath(folder)) {
        const int reason = errno;
        m_errorString = reason ? QString::fromLocal8Bit(std::strerror(reason))
                               : tr("the folder could not be created");
        return false;
    }
    // The new folder is given owner-only permissions; whether setting them succeeds does not
    // change the result.
    QFile::setPermissions(folder,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                              | QFile::WriteUser | QFile::ExeUser);
    return true;
}

VaultSession::LockResult VaultSession::lock()
{
    const LockResult result = m_lock.tryLock();
    if (result != LockResult::Taken)
        m_errorString = m_lock.errorString();
    return result;
}

bool VaultSession::ensureExists()
{
    if (m_file.ensureExists())
        return true;
    m_errorString = m_file.errorString();
    return false;
}

bool VaultSession::readFirstLine(QString *firstLine)
{
    QFile file(m_file.path());
    if (file.open(QIODevice::ReadOnly)) {
        // Only the first ShortestSealed bytes are read to tell a sealed file; m_sealed keeps what
        // was found, and when the file cannot be opened here m_file.readFirstLine below reports
        // why.
        m_sealed = SealedVault::isSealed(file.read(SealedVault::ShortestSealed));
        if (m_sealed) {
            // A sealed vault has no readable first line: it is returned empty, as a success.
            firstLine->clear();
            return true;
        }
    }
    if (m_file.readFirstLine(firstLine))
        return true;
    m_errorString = m_file.errorString();
    return false;
}

bool VaultSession::checkSealedHeader()
{
    QByteArray data;
    if (!m_file.readBytes(&data)) {
        m_errorString = m_file.errorString();
        return false;
    }
    SealedVault::Header header;
    return SealedVault::readHeader(data, &header, &m_errorString);
}

VaultSession::UnsealResult VaultSession::unseal(const QString &masterPassword)
{
    // Taken before the bytes are read: if the file is replaced in between, the remembered identity
    // is the older one and changedOutside() later reads the file again rather than missing the
    // change.
    const Identity identity = currentIdentity();
    QByteArray data;
    if (!m_file.readBytes(&data)) {
        m_errorString = m_file.errorString();
        return UnsealResult::Refused;
    }
    SealedVault::Header header;
    if (!SealedVault::readHeader(data, &header, &m_errorString))
        return UnsealResult::Refused;
    QByteArray key;
    if (!SealedVault::deriveKey(masterPassword, header, &key)) {
        m_errorString = tr("the key could not be derived: the system could not give "
                           "%1 MiB of memory")
                            .arg(header.parameters.memoryLimit >> 20);
        return UnsealResult::Refused;
    }
    QByteArray legacy;
    if (!SealedVault::open(data, header, key, &legacy)) {
        wipe(key);
        // A seal that does not open is taken as a wrong password; the derived key is wiped first.
        return UnsealResult::WrongPassword;
    }
    // Decoded once: the check of the first line, then read() hands the entries over.
    VaultRecords contents { VaultFile::firstLineOf(legacy), EntryStore::fromFile(legacy) };
    wipe(legacy);
    // Even when the seal opens, the decoded first line must equal the password given.
    if (contents.firstLine != masterPassword) {
        wipe(key);
        return UnsealResult::WrongPassword;
    }
    // Only now is anything kept: the records for the next read(), the header and key for later
    // saves, and the identity and hash of the sealed bytes as the known version.
    m_prefetched = std::move(contents);
    m_sealed = true;
    m_header = header;
    m_key = key;
    m_knownIdentity = identity;
    m_knownHash = contentHash(data);
    m_knowsVersion = true;
    return UnsealResult::Opened;
}

bool VaultSession::readImage(Image *image, const QString &masterPassword)
{
    image->identity = currentIdentity();
    if (!m_file.readBytes(&image->onDisk)) {
        m_errorString = m_file.errorString();
        return false;
    }
    // The hash covers the bytes as on disk, sealed or not, the same bytes write() passes to
    // remember().
    image->hash = contentHash(image->onDisk);
    image->sealed = SealedVault::isSealed(image->onDisk);
    if (!image->sealed) {
        image->legacy = image->onDisk;
        return true;
    }
    if (!SealedVault::readHeader(image->onDisk, &image->header, &m_errorString))
        return false;
    // A sealed file needs the key held from unseal() or sealFile(); without one nothing is derived
    // here.
    if (m_key.isEmpty()) {
        m_errorString = tr("the vault is sealed and has not been opened with its "
                           "master password");
        return false;
    }
    // Sealed again elsewhere with another salt or parameters: a key is derived for them, and it
    // counts only once it has opened the file. Until then the header is anybody's.
    image->key = m_key;
    // The held key is reused only while salt, opsLimit and memoryLimit all match the known header;
    // any difference derives a key from masterPassword.
    if (image->header.salt != m_header.salt
        || image->header.parameters.opsLimit != m_header.parameters.opsLimit
        || image->header.parameters.memoryLimit != m_header.parameters.memoryLimit) {
        if (!SealedVault::deriveKey(masterPassword, image->header, &image->key)) {
            m_errorString = tr("the key could not be derived");
            return false;
        }
    }
    // readImage never adopts: m_key and m_header are left as they were whether or not the file
    // opens.
    if (!SealedVault::open(image->onDisk, image->header, image->key, &image->legacy)) {
        m_errorString = tr("the sealed vault does not open with this run's master "
                           "password");
        return false;
    }
    return true;
}

void VaultSession::adopt(const Image &image)
{
    // Header and key are replaced only for a sealed image; for a plain one the old ones stay, but
    // m_sealed false makes sealedImage() pass plain bytes through.
    m_sealed = image.sealed;
    if (image.sealed) {
        m_header = image.header;
        m_key = image.key;
    }
    m_knownIdentity = image.identity;
    m_knownHash = image.hash;
    m_knowsVersion = true;
}

QByteArray VaultSession::sealedImage(const QByteArray &legacy) const
{
    return m_sealed ? SealedVault::seal(legacy, m_header, m_key) : legacy;
}

void VaultSession::makeRoom()
{
    // Only plain vaults are prefetched, so room is made only for them.
    if (!m_sealed)
        m_readAhead.makeRoom(m_file.path());
}

void VaultSession::prefetch()
{
    // A read starts only for a plain vault when none is running and no prefetched records are held
    // already.
    if (!m_sealed && !m_readAhead.isReading() && !m_prefetched)
        m_readAhead.start(m_file.path());
}

void VaultSession::takePrefetched()
{
    std::optional<VaultReadAhead::Result> result = m_readAhead.take();
    // An undecoded result is dropped; the known version stays as it was, and read() then reads the
    // file itself.
    if (!result || !result->decoded)
        return;
    // A decoded read becomes the known version, its identity taken on the reading thread before it
    // read.
    m_knownIdentity = result->identity;
    m_knownHash = result->hash;
    m_knowsVersion = true;
    m_prefetched = std::move(result->contents);
}

bool VaultSession::read(VaultContents *contents, const QString &masterPassword)
{
    VaultRecords records;
    if (!read(&records, masterPassword))
        return false;
    *contents = { records.firstLine, records.store.entries() };
    return true;
}

bool VaultSession::read(VaultRecords *contents, const QString &masterPassword)
{
    // A prefetch still running is joined first, so its result can be used below.
    takePrefetched();
    const Identity identity = currentIdentity();
    // Prefetched records count only while the file exists and has the identity recorded when they
    // were read; otherwise they are dropped and the file is read again.
    if (m_prefetched && identity.exists && identity == m_knownIdentity) {
        *contents = std::move(*m_prefetched);
        m_prefetched.reset();
        return true;
    }
    m_prefetched.reset();
    Image image;
    if (!readRecords(&image, contents, masterPassword))
        return false;
    // A fresh read becomes the known version, sealed or plain.
    adopt(image);
    return true;
}

bool VaultSession::readRecords(Image *image, VaultRecords *records, const QString &masterPassword)
{
    image->identity = currentIdentity();
    // Cleared so that a Failed result is reported with the reason readFile left in errno.
    errno = 0;
    switch (
        EntryStore::readFile(m_file.path(), &records->store, &records->firstLine, &image->hash)) {
    case EntryStore::ReadResult::Read:
        image->sealed = false;
        return true;
    case EntryStore::ReadResult::Failed:
        m_errorString = AtomicFile::reasonFor(errno);
        return false;
    case EntryStore::ReadResult::Sealed:
        // A sealed file: its bytes are read whole, opened with the key and decoded below.
        break;
    }
    if (!readImage(image, masterPassword))
        return false;
    *records = { VaultFile::firstLineOf(image->legacy), EntryStore::fromFile(image->legacy) };
    return true;
}

bool VaultSession::hasChangedOutside()
{
    // A failure to read the file counts here as no change.
    bool failed = false;
    return changedOutside(&failed);
}

VaultSession::ReloadResult VaultSession::readOutside(const QString &masterPassword,
                                                     VaultRecords *contents, Image *image)
{
    takePrefetched();
    // Prefetched records are dropped: the version from outside is always read fresh.
    m_prefetched.reset();
    // A version cut short or not a vault at all is not merged: it is left for the user to settle.
    if (VaultShape::check(m_file.path(), &m_errorString) != VaultShape::Check::Whole)
        return ReloadResult::Failed;
    // The image is filled but not adopted; saveOver() adopts it when the merged entries are
    // written over it.
    const bool read = readRecords(image, contents, masterPassword);
    // Only how the version is known is kept; its plain bytes are in the records now.
    wipe(image->legacy);
    image->legacy.clear();
    image->onDisk.clear();
    if (!read)
        return ReloadResult::Failed;
    // Another first line still returns the records, marked OtherPassword.
    return contents->firstLine == masterPassword ? ReloadResult::Reloaded
                                                 : ReloadResult::OtherPassword;
}

VaultSession::SaveResult VaultSession::saveOver(const Image &outside, const QString &masterPassword,
                                                const EntryStore &entries)
{
    // The known version is copied so that a failed save can put it back.
    Image known;
    known.identity = m_knownIdentity;
    known.hash = m_knownHash;
    known.sealed = m_sealed;
    known.header = m_header;
    known.key = m_key;
    const bool knewVersion = m_knowsVersion;
    // The outside version becomes the known one, so the check in saveChecked() passes unless the
    // file changed again.
    adopt(outside);
    const SaveResult result = saveChecked(entries.serialize(masterPassword));
    if (result != SaveResult::Saved) {
        adopt(known);
        // adopt() always marks the version as known, so the earlier flag is restored apart from
        // it.
        m_knowsVersion = knewVersion;
    }
    return result;
}

VaultSession::ReadResult VaultSession::readOther(const QString &path, const QString &masterPassword,
                                                 VaultRecords *contents, bool derivingKeys)
{
    // What is not a whole vault is refused before it is read whole, and again as it was read, in
    // case it changed in between.
    QFile file(path);
    switch (VaultShape::check(file, &m_errorString)) {
    case VaultShape::Check::Unreadable:
        return ReadResult::Failed;
    case VaultShape::Check::Refused:
        return ReadResult::Unusable;
    case VaultShape::Check::Whole:
        break;
    }
    QByteArray data;
    if (!file.seek(0)
        || (data = file.read(VaultShape::LargestFile + 1), file.error() != QFile::NoError)) {
        m_errorString = file.errorString();
        return ReadResult::Failed;
    }
    if (VaultShape::refused(VaultShape::of(data), data.size(), data, &m_errorString))
        return ReadResult::Unusable;
    QByteArray legacy;
    if (!SealedVault::isSealed(data)) {
        legacy = std::move(data);
    } else {
        SealedVault::Header header;
        if (!SealedVault::readHeader(data, &header, &m_errorString))
            return ReadResult::Unusable;
        // Sealed with this run's key, as backups mostly are: no key to derive.
        const bool ours = m_sealed && !m_key.isEmpty() && header.salt == m_header.salt
            && header.parameters.opsLimit == m_header.parameters.opsLimit
            && header.parameters.memoryLimit == m_header.parameters.memoryLimit;
        // Without derivingKeys, a file that needs another key is reported as OtherKey and no key
        // is derived.
        if (!ours && !derivingKeys)
            return ReadResult::OtherKey;
        QByteArray key;
        if (!ours && !SealedVault::deriveKey(masterPassword, header, &key)) {
            m_errorString = tr("the key could not be derived");
            return ReadResult::Failed;
        }
        const bool opened = SealedVault::open(data, header, ours ? m_key : key, &legacy);
        // Wiped in every case; when the file is ours, key is still empty.
        wipe(key);
        if (!opened) {
            // This run's own key opens every file sealed with its salt, so there the bytes were
            // changed; another key's seal cannot tell a wrong password from a damaged file.
            m_errorString = ours ? tr("the file is damaged: its seal does not check out")
                                 : tr("Sorry, the password you entered was not correct, or the "
                                      "file is damaged.");
            return ours ? ReadResult::Unusable : ReadResult::WrongPassword;
        }
        // The plain bytes inside the seal are checked as well.
        if (VaultShape::refused(VaultShape::of(legacy), legacy.size(), legacy, &m_errorString)) {
            wipe(legacy);
            return ReadResult::Unusable;
        }
    }
    *contents = { VaultFile::firstLineOf(legacy), EntryStore::fromFile(legacy) };
    wipe(legacy);
    if (contents->firstLine != masterPassword) {
        // A mismatched first line empties the store; the first line itself is left in contents.
        contents->store.clear();
        m_errorString = modGlobals::WrongPasswordText();
        return ReadResult::WrongPassword;
    }
    return ReadResult::Read;
}

bool VaultSession::sealFile(const QString &masterPassword,
                            const SealedVault::Parameters &parameters)
{
    // Only the version this run knows is sealed: one changed from outside is merged first.
    if (sealingRefused())
        return false;
    QByteArray legacy;
    if (!m_file.readBytes(&legacy)) {
        m_errorString = m_file.errorString();
        return false;
    }
    // Sealing a sealed file is refused rather than sealing it twice.
    if (SealedVault::isSealed(legacy)) {
        m_errorString = tr("the vault is sealed already");
        return false;
    }
    // The file's own first line must match the password the key is derived from.
    if (VaultFile::firstLineOf(legacy) != masterPassword) {
        m_errorString = modGlobals::WrongPasswordText();
        return false;
    }
    // A fresh header from the parameters given.
    SealedVault::Header header = SealedVault::newHeader(parameters);
    QByteArray key;
    if (!SealedVault::deriveKey(masterPassword, header, &key)) {
        m_errorString = tr("the key could not be derived");
        return false;
    }
    const QByteArray sealed = SealedVault::seal(legacy, header, key);
    wipe(legacy);
    // Sealed from now on only once the sealed file is written.
    if (!write(sealed)) {
        wipe(key);
        return false;
    }
    // The old key is wiped only once the sealed file is written.
    wipeKey();
    m_header = header;
    m_key = key;
    m_sealed = true;
    return true;
}

bool VaultSession::unsealedBytes(QByteArray *legacy, const QString &masterPassword)
{
    Image image;
    if (!readImage(&image, masterPassword))
        return false;
    *legacy = image.legacy;
    return true;
}

bool VaultSession::unsealFile(const QString &masterPassword)
{
    if (sealingRefused())
        return false;
    Image image;
    if (!readImage(&image, masterPassword))
        return false;
    // Writing the plain bytes keeps a backup and remembers them as the known version.
    const bool written = write(image.legacy);
    wipe(image.legacy);
    // Unsealed from now on only once the legacy file is written.
    if (!written)
        return false;
    // Only after the write do the session's flag and key change.
    m_sealed = false;
    wipeKey();
    return true;
}

VaultSession::Identity VaultSession::currentIdentity() const
{
    return FileIdentity::of(m_file.path());
}

void VaultSession::remember(QByteArrayView data)
{
    // Identity taken after the write, so the file just written is the known version.
    m_knownIdentity = currentIdentity();
    m_knownHash = contentHash(data);
    m_knowsVersion = true;
}

bool VaultSession::changedOutside(bool *failed)
{
    *failed = false;
    // With nothing read or written yet there is no version to compare: nothing counts as changed.
    if (!m_knowsVersion)
        return false;
    const Identity identity = currentIdentity();
    // A vault that has gone is written anew, whole; the same file untouched is unchanged.
    if (!identity.exists || identity == m_knownIdentity)
        return false;
    QByteArray data;
    if (!m_file.readBytes(&data)) {
        m_errorString = m_file.errorString();
        *failed = true;
        return false;
    }
    // A new identity with a different hash is a change from outside.
    if (contentHash(data) != m_knownHash)
        return true;
    // Rewritten with the same bytes: nothing to lose.
    m_knownIdentity = identity;
    return false;
}

bool VaultSession::write(const QByteArray &data, bool backupRequired)
{
    // The version replaced is kept first; when it cannot be, the save still happens and says so.
    const QDateTime now = QDateTime::currentDateTime();
    VaultBackups backups(m_file.folder());
    m_backupProblem.clear();
    QString backup;
    // A failed keep that gives no reason gets a generic one, so a non-empty m_backupProblem marks
    // every failed backup.
    if (!backups.keep(m_file.path(), now, &backup, &m_backupProblem) && m_backupProblem.isEmpty())
        m_backupProblem = tr("the system gave no reason");
    // Only when a backup is required does its failure stop the write.
    if (backupRequired && !m_backupProblem.isEmpty()) {
        m_errorString
            = tr("the other version could not be kept in backups: %1").arg(m_backupProblem);
        return false;
    }
    if (!m_file.write(data)) {
        m_errorString = m_file.errorString();
        // A write that fails discards the backup just made.
        backups.discard(backup);
        return false;
    }
    remember(data);
    // Old backups are pruned only after a successful write.
    backups.prune(now);
    return true;
}

VaultSession::SaveResult VaultSession::save(const QString &masterPassword,
                                            const QList<Entry> &entries)
{
    return saveChecked(VaultFile::serialize(masterPassword, entries));
}

VaultSession::SaveResult VaultSession::save(const QString &masterPassword,
                                            const EntryStore &entries)
{
    return saveChecked(entries.serialize(masterPassword));
}

VaultSession::SaveResult VaultSession::writeFirstPassword(const QString &masterPassword,
                                                          const EntryStore &entries)
{
    // With entries, an ordinary save; an empty vault is written as the ciphered password alone.
    if (!entries.isEmpty())
        return save(masterPassword, entries);
    QByteArray data;
    Cipher::appendCiphered(data, masterPassword);
    // The single line of an empty vault ends in CR LF.
    return saveChecked(data + "\r\n");
}

std::optional<VaultSession::SaveResult> VaultSession::writeRefused()
{
    bool failed = false;
    // Changed from outside refuses the write; a file that could not be read fails it; otherwise
    // nothing refuses.
    if (changedOutside(&failed))
        return SaveResult::ChangedOutside;
    if (failed)
        return SaveResult::Failed;
    return std::nullopt;
}

bool VaultSession::sealingRefused()
{
    const std::optional<SaveResult> refused = writeRefused();
    // A read failure keeps the reason changedOutside() already set.
    if (refused == SaveResult::ChangedOutside)
        m_errorString = tr("the vault file was changed by another program");
    return refused.has_value();
}

VaultSession::SaveResult VaultSession::saveChecked(const QByteArray &legacy)
{
    if (const std::optional<SaveResult> refused = writeRefused())
        return *refused;
    return write(sealedImage(legacy)) ? SaveResult::Saved : SaveResult::Failed;
}

VaultSession::SaveResult VaultSession::changeMasterPassword(const QString &newPassword,
                                                            const EntryStore &entries)
{
    // The check comes before any key is derived.
    if (const std::optional<SaveResult> refused = writeRefused())
        return *refused;
    if (!m_sealed)
        return write(entries.serialize(newPassword)) ? SaveResult::Saved : SaveResult::Failed;
    // Sealed anew: the same parameters, a fresh salt and the new password's key. The old key stays
    // until the new file is written.
    SealedVault::Header header = SealedVault::newHeader(m_header.parameters);
    QByteArray key;
    if (!SealedVault::deriveKey(newPassword, header, &key)) {
        m_errorString = tr("the key could not be derived");
        return SaveResult::Failed;
    }
    // The new header and key are swapped in so sealedImage() seals with them; afterwards header
    // and key hold the old ones.
    std::swap(header, m_header);
    std::swap(key, m_key);
    if (!write(sealedImage(entries.serialize(newPassword)))) {
        // A failed write swaps the old ones back and wipes the new key.
        std::swap(header, m_header);
        std::swap(key, m_key);
        wipe(key);
        return SaveResult::Failed;
    }
    // Saved: key now holds the old key, which is wiped.
    wipe(key);
    return SaveResult::Saved;
}

bool VaultSession::saveOverChange(const QString &masterPassword, const EntryStore &entries)
{
    // The version on disk did not open with this run's key, so nothing of its header is taken:
    // the parameters last verified, and a salt of our own.
    SealedVault::Header header = m_header;
    QByteArray key = m_key;
    if (m_sealed) {
        header = SealedVault::newHeader(m_header.parameters);
        if (!SealedVault::deriveKey(masterPassword, header, &key)) {
            m_errorString = tr("the key could not be derived");
            return false;
        }
    }
    // No writeRefused() check here: the version on disk is written over as long as its backup is
    // kept.
    std::swap(header, m_header);
    std::swap(key, m_key);
    // The other version is kept in backups, or it is not written over at all.
    if (write(sealedImage(entries.serialize(masterPassword)), true))
        return true;
    // A failed write restores the header and key held before.
    std::swap(header, m_header);
    std::swap(key, m_key);
    return false;
}

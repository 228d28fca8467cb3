#pragma once

#include "vault/entrystore.h"
#include "vault/sealedvault.h"
#include "vault/vaultfile.h"
#include "vault/vaultlock.h"
#include "vault/vaultreadahead.h"
#include "vault/vaultshape.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <optional>
#include <sys/types.h>

// The vault as one run of a program has it open: the file, the lock that keeps a second program
// from writing it at the same time, and what the file held when this run last read or wrote it,
// so that a change made from outside meanwhile is never overwritten without a word.
class VaultSession
{
    Q_DECLARE_TR_FUNCTIONS(VaultSession)

public:
    using LockResult = VaultLock::Result;
    enum class SaveResult { Saved, Failed, ChangedOutside };
    enum class UnsealResult { Opened, WrongPassword, Refused };

    explicit VaultSession(const QString &folder);
    ~VaultSession();

    QString path() const { return m_file.path(); }
    VaultFile &file() { return m_file; }
    QString folder() const { return m_file.folder(); }
    QString lockPath() const { return m_lock.path(); }
    const VaultLock &vaultLock() const { return m_lock; }
    QString errorString() const { return m_errorString; }
    void setErrorString(const QString &reason) { m_errorString = reason; }
    // Why the last write kept no backup of the version it replaced, or empty.
    QString backupProblem() const { return m_backupProblem; }

    // Creates the vault's folder, owner-only, when it does not exist yet.
    bool ensureFolder();
    // Takes the lock beside the vault; a lock left by a program that has ended is taken over.
    LockResult lock();
    void unlock() { m_lock.unlock(); }
    bool isLocked() const { return m_lock.isLocked(); }

    bool ensureExists();
    // The deciphered first line of a legacy vault; a sealed one has none to show, and says so in
    // isSealed().
    bool readFirstLine(QString *firstLine);
    bool isSealed() const { return m_sealed; }
    // The key of the sealed vault as this run opened it, for a version sealed with the same salt
    // (git's merge of it); empty when the vault is not sealed, locked, or sealed otherwise.
    QByteArray keyForSalt(QByteArrayView salt) const
    {
        return m_sealed && !m_key.isEmpty() && m_header.salt == salt ? m_key : QByteArray();
    }
    // For a sealed vault: false, with the reason, when its header cannot be used (cut short, of
    // an unknown version, with absurd parameters).
    bool checkSealedHeader();
    // Opens a sealed vault with the password. The key is derived once and kept for the saves of
    // this run (the password itself is not kept); a wrong password and a changed file both fail
    // to open it.
    UnsealResult unseal(const QString &masterPassword);
    // Reads the whole vault and remembers it as the version this run knows.
    // The master password derives a key when a sealed vault was sealed again from outside.
    bool read(VaultRecords *contents, const QString &masterPassword = QString());
    // The same as strings, for a look from outside (tests, benchmarks).
    bool read(VaultContents *contents, const QString &masterPassword = QString());
    enum class ReloadResult { Reloaded, Failed, OtherPassword };
    // Reads and decodes a legacy vault ahead of time, on a thread of its own while the gate waits
    // for the password, so that read() hands it over (waiting only for what is left) when the
    // file has not changed since. The window thread never waits for it before read().
    void prefetch();
    // Makes room for the entries of the file as it is now, ahead of reading them, on a thread of
    // its own: the next prefetch() reads into it. The room holds nothing until then.
    void makeRoom();
    // Writes only while the file still holds the version this run knows; a file that has gone is
    // written anew, whole.
    SaveResult save(const QString &masterPassword, const EntryStore &entries);
    SaveResult save(const QString &masterPassword, const QList<Entry> &entries);
    SaveResult writeFirstPassword(const QString &masterPassword, const EntryStore &entries);
    // Writes this run's version over one written from outside that cannot be merged (it cannot
    // be read, or has another master password), once that one is kept in backups; a sealed vault
    // is sealed with a fresh salt.
    bool saveOverChange(const QString &masterPassword, const EntryStore &entries);

    // Writes the vault anew under another master password, only while the file is as last known:
    // a legacy vault gets the new first line, a sealed one a fresh salt and the new key.
    SaveResult changeMasterPassword(const QString &newPassword, const EntryStore &entries);

    // Seals the legacy vault as its bytes stand, after checking the master password against it;
    // one atomic replace.
    bool sealFile(const QString &masterPassword, const SealedVault::Parameters &parameters = {});
    // Writes back the exact legacy bytes of a vault unsealed before.
    bool unsealFile(const QString &masterPassword = QString());
    // The legacy bytes of a vault opened before, sealed or not, as they are on disk now.
    bool unsealedBytes(QByteArray *legacy, const QString &masterPassword = QString());
    // Forgets a sealed vault's key, its bytes overwritten first.
    void wipeKey();

    using Identity = FileIdentity;
    // The vault as it is on disk now: its bytes, the legacy image in them and, for a sealed one,
    // the header and key that opened it. Nothing of the session changes until adopt() takes it.
    struct Image
    {
        Identity identity;
        size_t hash = 0;
        QByteArray onDisk;
        QByteArray legacy;
        bool sealed = false;
        SealedVault::Header header;
        QByteArray key;
    };

    // Whether the file no longer holds the version this run knows (false when it cannot tell:
    // then errorString() says why, and the next save fails with it).
    bool hasChangedOutside();
    // Reads the version written from outside, to merge it: image is how it is known. Nothing of
    // the session changes: it is taken only by adopt() or saveOver().
    ReloadResult readOutside(const QString &masterPassword, VaultRecords *contents, Image *image);
    // Takes the version read by readOutside() as the one this run knows, without writing.
    void adopt(const Image &image);
    // Writes the entries over the version read by readOutside(), only while the file still holds
    // it; otherwise nothing of the session changes.
    SaveResult saveOver(const Image &outside, const QString &masterPassword,
                        const EntryStore &entries);
    // Reads another vault file (a backup, a copy) with its own master password, sealed or not.
    // A file sealed with another key than this run's needs one derived (about half a second):
    // without derivingKeys it is left unread (OtherKey).
    // Unusable: not a whole vault (cut short, empty, not a vault at all, damaged); errorString()
    // says which. WrongPassword's errorString() says what to tell the user.
    enum class ReadResult { Read, WrongPassword, OtherKey, Failed, Unusable };
    ReadResult readOther(const QString &path, const QString &masterPassword, VaultRecords *contents,
                         bool derivingKeys = true);

private:
    Identity currentIdentity() const;
    // Waits for a prefetch still running, and makes what it decoded the version this run knows.
    void takePrefetched();
    void remember(QByteArrayView data);
    bool changedOutside(bool *failed);
    bool write(const QByteArray &data, bool backupRequired = false);
    // Why a write must not go ahead now: the file was changed by another program, or could not be
    // looked at; nothing when it may.
    std::optional<SaveResult> writeRefused();
    // The same for a seal or unseal, which says why in the error string; true when refused.
    bool sealingRefused();
    // Writes the legacy bytes (sealed when the vault is) only while the file is as last known.
    SaveResult saveChecked(const QByteArray &legacy);
    bool readImage(Image *image, const QString &masterPassword);
    // Reads the whole vault into records: a legacy one straight into the store, a sealed one
    // through its image.
    bool readRecords(Image *image, VaultRecords *records, const QString &masterPassword);
    QByteArray sealedImage(const QByteArray &legacy) const;

    VaultFile m_file;
    VaultLock m_lock;
    bool m_knowsVersion = false;
    Identity m_knownIdentity;
    size_t m_knownHash = 0;
    QString m_errorString;
    QString m_backupProblem;
    bool m_sealed = false;
    std::optional<VaultRecords> m_prefetched;
    VaultReadAhead m_readAhead;
    SealedVault::Header m_header;
    QByteArray m_key;
};

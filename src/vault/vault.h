#pragma once

#include "vault/entrychange.h"
#include "vault/strengthestimates.h"
#include "vault/vaultmerge.h"
#include "vault/vaultsession.h"

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

// Another file of the vault (a conflict copy a sync tool left, a file given to merge) merged with
// this run's entries: three ways when a backup holds the version both most likely descend from,
// two ways when none does. It refers to itself, so it stays in place.
class FileMerge
{
public:
    FileMerge() = default;
    FileMerge(const FileMerge &) = delete;
    FileMerge &operator=(const FileMerge &) = delete;

    const VaultMerge &merge() const { return *m_merge; }
    bool hasBase() const { return m_hasBase; }

private:
    friend class Vault;
    VaultRecords m_theirs;
    EntryStore m_base;
    bool m_hasBase = false;
    std::optional<VaultMerge> m_merge;
};

// The version of the vault written from outside, merged with this run's entries: the base is the
// entries as this run last read or wrote them, mine those with the change that found the file
// changed. Kept until the merge is written or dropped; it refers to itself, so it stays in place.
class OutsideChange
{
public:
    OutsideChange() = default;
    OutsideChange(const OutsideChange &) = delete;
    OutsideChange &operator=(const OutsideChange &) = delete;

    const VaultMerge &merge() const { return *m_merge; }

private:
    friend class Vault;
    EntryStore m_mine;
    VaultRecords m_theirs;
    VaultSession::Image m_image;
    std::optional<VaultMerge> m_merge;
};

// The vault this run has open: its file, lock and version on disk (through the session), the
// master password and the entries as last read or written. It holds the only copy of the master
// password in the program. Every change to the entries goes through apply(), which saves at once
// and, when nothing could be saved, puts back exactly the entries it had; the windows follow its
// signals. Closing it wipes the master password and a sealed vault's key.
class Vault : public QObject
{
    Q_OBJECT

public:
    using SaveResult = VaultSession::SaveResult;
    using ReloadResult = VaultSession::ReloadResult;
    enum class Admission { Admitted, Wrong, Refused };

    explicit Vault(const QString &folder, QObject *parent = nullptr);
    ~Vault() override;

    VaultSession &session() { return m_session; }
    const VaultSession &session() const { return m_session; }
    QString path() const { return m_session.path(); }
    QString errorString() const { return m_session.errorString(); }
    bool isSealed() const { return m_session.isSealed(); }

    // The master password: as the file stores it once its first line is read (a legacy vault),
    // the typed one once it has opened a sealed vault, a new one once it is stored.
    const QString &MasterPassword() const { return m_masterPassword; }
    // Whether the user has been admitted with the master password.
    bool isAdmitted() const { return m_admitted; }
    const EntryStore &store() const { return m_entries; }
    // The password report's estimates of this session, wiped by a lock.
    StrengthCache &strengthCache() const { return m_strengths; }
    // Counts the times the entries were put in another order, or replaced, other than by a change
    // of one entry: while it stays the same, a change undone in reverse finds every row where it
    // left it.
    quint64 orderGeneration() const { return m_orderGeneration; }
    qsizetype count() const { return m_entries.count(); }
    Entry entryAt(qsizetype row) const { return m_entries.entry(row); }
    // Every entry as strings: for the edges (a listing, an export), never kept.
    QList<Entry> entries() const { return m_entries.entries(); }

    // The first line: the stored master password, empty when there is none yet. A sealed vault
    // has none to show and always has a master password.
    bool readFirstLine();
    // The entries of a vault without a master password, kept to be written with the new one.
    bool readWithoutPassword();
    // Reads and decodes a legacy vault ahead of time, while the gate waits for the password.
    void prefetch()
    {
        if (!m_admitted && !m_locked)
            m_session.prefetch();
    }
    // Once a password is being typed at a lock's gate: room for the entries is made ahead, so
    // that unlocking has only to read them. Nothing of them is read while locked.
    void makeRoomToUnlock()
    {
        if (m_locked)
            m_session.makeRoom();
    }
    // The typed password against the stored one; a sealed vault is opened with it.
    Admission admit(const QString &typed);
    // Reads the entries once the user is admitted.
    bool load();
    // Stores a new master password, with the entries found without one.
    SaveResult createMasterPassword(const QString &password);

    // Applies the changes and saves once. Saved: the windows are told by changed(). Otherwise the
    // entries are exactly as before, nothing was written, and errorString() says why (Failed) or
    // the file was changed from outside since it was read (ChangedOutside).
    SaveResult apply(EntryChange &change);
    SaveResult apply(QList<EntryChange> &changes);
    // Saves the entries in place of the present ones; Saved: entries holds the ones before.
    SaveResult replaceEntries(EntryStore &entries);

    // Whether the file was changed from outside since this run read or wrote it.
    bool hasChangedOutside() { return m_session.hasChangedOutside(); }
    // After ChangedOutside: reads the version written from outside and merges it with this run's
    // entries and the changes (or the replacement) that could not be saved. Reloaded: outside
    // holds the merge, to be written by saveMerge().
    ReloadResult mergeOutside(const QList<EntryChange> &changes, OutsideChange *outside);
    ReloadResult mergeOutside(const EntryStore &replacement, OutsideChange *outside);
    // Writes the merge with its conflicts settled as chosen, only over the version it read (a
    // merge that is theirs exactly is taken without writing). Saved: the entries are the merged
    // ones and previous holds the ones before.
    SaveResult saveMerge(OutsideChange &outside, const QList<VaultMerge::Choice> &choices,
                         EntryStore *previous);
    // Reads another vault file (a backup, a copy) with its own master password, which is this
    // vault's unless given; a sealed one with a key of its own only when keys may be derived.
    using ReadResult = VaultSession::ReadResult;
    ReadResult readOther(const QString &path, VaultRecords *contents,
                         const QString &masterPassword = QString(), bool derivingKeys = true);

    // Each backup, newest first, as a restore would find it against the entries: its number of
    // entries (-1 when it was not read) and what it would change, or why it was not read. Keys
    // are derived only for the one restored, so one sealed with another key is not read here.
    struct BackupSummary
    {
        QString name;
        QString path;
        qsizetype entries = -1;
        VaultMerge::Difference difference;
        // "2 added, 1 changed, 3 removed", or why the backup was not read.
        QString changes;
    };
    QList<BackupSummary> backupSummaries();

    // Reads another file of the vault with its master password (this vault's unless given) and
    // merges it with the entries.
    ReadResult mergeFile(const QString &path, FileMerge *merge,
                         const QString &masterPassword = QString());

    // After ChangedOutside, when the other version cannot be merged: keeps it in backups, then
    // applies the changes (or takes the replacement) and saves over it.
    bool overwrite(QList<EntryChange> &changes);
    bool overwrite(EntryStore &replacement);
    // The order the list shows, as positions of the present entries: the next save writes it.
    void reorder(const std::vector<int> &order);

    // Seals the vault (or unseals a sealed one) as the file holds it, in one atomic replace; the
    // typed password must be the master password. Nothing is written otherwise.
    bool seal(const QString &typed);
    bool unseal(const QString &typed);

    // Writes the vault anew under the new master password, which is the vault's from then on.
    SaveResult changeMasterPassword(const QString &newPassword);

    // Gives up the lock and wipes what the vault held.
    void close();
    // Wipes the master password, the entries and a sealed vault's key, keeping the file's lock
    // and how the file was known: nothing is written until the user is admitted again, and load()
    // reads it anew.
    void lock();
    bool isLocked() const { return m_locked; }
    // After an unlock: whether the file was changed from outside while the vault was locked.
    bool changedWhileLocked() const { return m_changedWhileLocked; }

Q_SIGNALS:
    // A saved change, just before it is made to the entries and just after.
    void aboutToChange(const EntryChange &change);
    void changed(const EntryChange &change);
    // The entries were replaced as a whole: loaded, merged, restored, or wiped by a lock.
    void entriesReplaced();

private:
    // Applies the changes, saves them with save(), and keeps them only when that saved them.
    SaveResult applySaved(QList<EntryChange> &changes, const std::function<SaveResult()> &save);
    // Takes unsaved changes back, last first.
    void takeBack(const QList<EntryChange> &changes);
    void reapply(QList<EntryChange> &changes);
    ReloadResult mergeOutside(EntryStore &&mine, OutsideChange *outside);
    // Nothing is written for a user who is not admitted (while locked, say): false, with why.
    bool refusedUnadmitted();
    // The typed password against the master password, for a step that rewrites the vault.
    bool isMasterPassword(const QString &typed);
    // Makes the entries these, telling the windows; previous gets the ones before.
    void replaceWith(EntryStore &entries, EntryStore *previous);

    VaultSession m_session;
    QString m_masterPassword;
    EntryStore m_entries;
    mutable StrengthCache m_strengths;
    quint64 m_orderGeneration = 0;
    bool m_admitted = false;
    bool m_locked = false;
    bool m_changedWhileLocked = false;
};

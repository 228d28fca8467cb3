/*
 * Implements the open vault by keeping the master password, the entries and the admitted and
 * locked state next to a VaultSession that does the file work. Writing entries or changing the
 * password first passes refusedUnadmitted(). Entry changes are made in memory, saved by the
 * session, taken back, and made again with signals only when saved. lock() wipes the secrets but
 * keeps the session, so admit() and then load() must run before anything is written again. Merges
 * with a version written from outside or another file go through VaultMerge, with recent backups
 * searched for a common base.
 */
#include "vault/vault.h"

#include "vault/modglobals.h"

#include <QCoreApplication>

#include "vault/vaultbackups.h"
#include "vault/wipe.h"

#include <QDir>

#include <sodium.h>

Vault::Vault(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_session(folder)
{ }

Vault::~Vault()
{
    // Only close() runs here, so the session's lock is given up and the master password and a
    // sealed vault's key are wiped.
    close();
}

void Vault::close()
{
    // Unlike lock(), close() gives up the session's lock, leaves m_locked as it was and emits no
    // signal.
    m_session.unlock();
    m_session.wipeKey();
    wipe(m_masterPassword);
    m_entries.clear();
    m_admitted = false;
}

bool Vault::refusedUnadmitted()
{
    if (m_admitted)
        return false;
    // Which reason is given depends on m_locked: a vault that was locked, or one whose password
    // was never typed in this run.
    m_session.setErrorString(m_locked ? tr("the vault is locked")
                                      : tr("the master password was not given"));
    return true;
}

void Vault::lock()
{
    // A vault that was never admitted is not marked locked and emits nothing.
    if (!m_admitted)
        return;
    m_session.wipeKey();
    wipe(m_masterPassword);
    m_entries.clear();
    m_strengths.wipe();
    m_admitted = false;
    m_locked = true;
    // Every row is gone, so views have to rebuild from the empty store.
    Q_EMIT entriesReplaced();
}

bool Vault::readFirstLine()
{
    return m_session.readFirstLine(&m_masterPassword);
}

bool Vault::readWithoutPassword()
{
    VaultRecords contents;
    if (!m_session.read(&contents))
        return false;
    m_entries = std::move(contents.store);
    return true;
}

Vault::Admission Vault::admit(const QString &typed)
{
    if (m_locked) {
        // The file as it is now is what the user is admitted to: a legacy vault's password is
        // read from it again, and whether it changed meanwhile is noted before it is read.
        m_changedWhileLocked = m_session.hasChangedOutside();
        if (!readFirstLine())
            return Admission::Refused;
    }
    // Legacy vault: the typed text is compared with the stored password, and an empty stored
    // password never admits.
    if (!m_session.isSealed()) {
        m_admitted = !m_masterPassword.isEmpty() && typed == m_masterPassword;
        // Locked, it is not kept for the next try.
        if (!m_admitted && m_locked)
            wipe(m_masterPassword);
        // Admitted after a lock: nothing was read ahead while locked, so the entries are read
        // now, on a thread of their own, while the window comes back.
        if (m_admitted && m_locked)
            m_session.prefetch();
        return m_admitted ? Admission::Admitted : Admission::Wrong;
    }
    // Sealed vault: the session opens it with the typed text, and only on Opened does the text
    // become the master password.
    switch (m_session.unseal(typed)) {
    case VaultSession::UnsealResult::Opened:
        m_masterPassword = typed;
        m_admitted = true;
        return Admission::Admitted;
    case VaultSession::UnsealResult::WrongPassword:
        return Admission::Wrong;
    // Refused breaks out of the switch to the Refused return below.
    case VaultSession::UnsealResult::Refused:
        break;
    }
    return Admission::Refused;
}

bool Vault::load()
{
    VaultRecords contents;
    // On a failed read m_locked stays set and the entries are untouched.
    if (!m_session.read(&contents, m_masterPassword))
        return false;
    m_locked = false;
    m_entries = std::move(contents.store);
    // Unlocked on the same file, the entries are back in the order they had.
    if (m_changedWhileLocked)
        ++m_orderGeneration;
    Q_EMIT entriesReplaced();
    return true;
}

Vault::SaveResult Vault::createMasterPassword(const QString &password)
{
    // Not gated by admission: this is how a vault without a password gets its first one, and
    // success admits the user.
    const SaveResult result = m_session.writeFirstPassword(password, m_entries);
    if (result == SaveResult::Saved) {
        m_masterPassword = password;
        m_admitted = true;
        Q_EMIT entriesReplaced();
    }
    return result;
}

bool Vault::seal(const QString &typed)
{
    // Short-circuits: sealFile() runs only for an admitted user who typed the master password.
    return isMasterPassword(typed) && m_session.sealFile(typed);
}

bool Vault::unseal(const QString &typed)
{
    return isMasterPassword(typed) && m_session.unsealFile(typed);
}

bool Vault::isMasterPassword(const QString &typed)
{
    if (refusedUnadmitted())
        return false;
    if (typed == m_masterPassword)
        return true;
    m_session.setErrorString(modGlobals::WrongPasswordText());
    return false;
}

Vault::SaveResult Vault::changeMasterPassword(const QString &newPassword)
{
    if (refusedUnadmitted())
        return SaveResult::Failed;
    // The old password is wiped only after Saved; on failure the vault keeps it.
    const SaveResult result = m_session.changeMasterPassword(newPassword, m_entries);
    if (result == SaveResult::Saved) {
        wipe(m_masterPassword);
        m_masterPassword = newPassword;
    }
    return result;
}

Vault::SaveResult Vault::apply(EntryChange &change)
{
    // The change is copied into a one-item list and copied back, so the caller gets the state it
    // holds after apply() and undo().
    QList<EntryChange> changes { change };
    const SaveResult result = apply(changes);
    change = changes.first();
    return result;
}

Vault::SaveResult Vault::apply(QList<EntryChange> &changes)
{
    return applySaved(changes, [this] { return m_session.save(m_masterPassword, m_entries); });
}

Vault::SaveResult Vault::applySaved(QList<EntryChange> &changes,
                                    const std::function<SaveResult()> &save)
{
    if (refusedUnadmitted())
        return SaveResult::Failed;
    // For changes A then B: A and B are made, save() writes the result, B and then A are taken
    // back, and on Saved A and B are made again with their signals.
    for (EntryChange &change : changes)
        change.apply(m_entries);
    const SaveResult result = save();
    // Taken back even when saved, so that reapply() can signal around each change from the
    // unchanged rows.
    takeBack(changes);
    if (result == SaveResult::Saved)
        reapply(changes);
    return result;
}

Vault::SaveResult Vault::replaceEntries(EntryStore &entries)
{
    if (refusedUnadmitted())
        return SaveResult::Failed;
    // The given store is saved first; m_entries changes only on Saved.
    const SaveResult result = m_session.save(m_masterPassword, entries);
    if (result == SaveResult::Saved)
        replaceWith(entries, &entries);
    return result;
}

void Vault::replaceWith(EntryStore &entries, EntryStore *previous)
{
    // Moved into a local first because entries and previous may be the same object, as
    // replaceEntries() and overwrite() pass them.
    EntryStore made = std::move(entries);
    *previous = std::exchange(m_entries, std::move(made));
    ++m_orderGeneration;
    Q_EMIT entriesReplaced();
}

Vault::ReloadResult Vault::mergeOutside(const QList<EntryChange> &changes, OutsideChange *outside)
{
    // A copy, so the changes are tried without touching m_entries; each change is copied too,
    // leaving the list as it was.
    EntryStore mine = m_entries.copy();
    for (EntryChange change : changes)
        change.apply(mine);
    return mergeOutside(std::move(mine), outside);
}

Vault::ReloadResult Vault::mergeOutside(const EntryStore &replacement, OutsideChange *outside)
{
    return mergeOutside(replacement.copy(), outside);
}

Vault::ReloadResult Vault::mergeOutside(EntryStore &&mine, OutsideChange *outside)
{
    // On any result but Reloaded, outside gets no merge and must not be used.
    const ReloadResult result
        = m_session.readOutside(m_masterPassword, &outside->m_theirs, &outside->m_image);
    if (result != ReloadResult::Reloaded)
        return result;
    outside->m_mine = std::move(mine);
    // m_entries, as last read or written, is the base of the three-way merge.
    outside->m_merge = VaultMerge::merge(&m_entries, outside->m_mine, outside->m_theirs.store);
    return result;
}

Vault::SaveResult Vault::saveMerge(OutsideChange &outside, const QList<VaultMerge::Choice> &choices,
                                   EntryStore *previous)
{
    if (refusedUnadmitted())
        return SaveResult::Failed;
    // Nothing of this run's stands against theirs: theirs is taken as the file holds it.
    if (outside.merge().takesTheirsOnly()) {
        // Takes the read image as the session's version without writing a file.
        m_session.adopt(outside.m_image);
        replaceWith(outside.m_theirs.store, previous);
        return SaveResult::Saved;
    }
    EntryStore merged = outside.merge().result(choices);
    // Written only over the image the merge was read from.
    const SaveResult result = m_session.saveOver(outside.m_image, m_masterPassword, merged);
    if (result == SaveResult::Saved)
        replaceWith(merged, previous);
    return result;
}

Vault::ReadResult Vault::readOther(const QString &path, VaultRecords *contents,
                                   const QString &masterPassword, bool derivingKeys)
{
    // Only a null string means this vault's password; an empty but non-null one is passed as it
    // is.
    return m_session.readOther(path, masterPassword.isNull() ? m_masterPassword : masterPassword,
                               contents, derivingKeys);
}

void Vault::takeBack(const QList<EntryChange> &changes)
{
    // Last first, so each undo finds the entries as its own apply() left them.
    for (auto change = changes.crbegin(); change != changes.crend(); ++change)
        change->undo(m_entries);
}

void Vault::reapply(QList<EntryChange> &changes)
{
    // Saved: made again one by one, so that whoever shows the entries sees each change before
    // and after it is made, as item models must.
    for (EntryChange &change : changes) {
        Q_EMIT aboutToChange(change);
        change.apply(m_entries);
        Q_EMIT changed(change);
    }
}

QList<Vault::BackupSummary> Vault::backupSummaries()
{
    const VaultBackups backups(m_session.folder());
    QList<BackupSummary> summaries;
    for (const QString &name : backups.names()) {
        BackupSummary summary;
        summary.name = name;
        summary.path = QDir(backups.folder()).filePath(name);
        VaultRecords records;
        // Keys are not derived here, so a backup sealed with another key comes back as OtherKey.
        switch (readOther(summary.path, &records, QString(), false)) {
        case ReadResult::Read:
            summary.entries = records.store.count();
            summary.difference = VaultMerge::compare(m_entries, records.store);
            summary.changes = summary.difference.summary();
            break;
        case ReadResult::WrongPassword:
            summary.changes = tr("another master password");
            break;
        case ReadResult::OtherKey:
            summary.changes = tr("sealed with another key: opened when restored");
            break;
        case ReadResult::Failed:
            // errorString() gives the session's error from this readOther() call.
            summary.changes = tr("cannot be read: %1").arg(errorString());
            break;
        case ReadResult::Unusable:
            summary.changes = errorString();
            break;
        }
        summaries.append(summary);
    }
    return summaries;
}

Vault::ReadResult Vault::mergeFile(const QString &path, FileMerge *merge,
                                   const QString &masterPassword)
{
    const ReadResult result = readOther(path, &merge->m_theirs, masterPassword);
    if (result != ReadResult::Read)
        return result;
    const EntryStore &theirs = merge->m_theirs.store;
    // The version both descend from is the one they are both nearest to, and no nearer to each
    // other than through it (a version of either side itself would make it win every deletion).
    // Among the recent backups that is the one with the fewest changes to either side, when those
    // are no more than the changes between the sides themselves.
    qsizetype nearest = VaultMerge::compare(m_entries, theirs).total();
    const VaultBackups backups(m_session.folder());
    // Only the keptNewest() newest backups are looked at, newest first, so on a tie an older
    // backup replaces a newer one.
    const QStringList names = backups.names().mid(0, VaultBackups::keptNewest());
    for (const QString &name : names) {
        VaultRecords backup;
        if (readOther(QDir(backups.folder()).filePath(name), &backup, QString(), false)
            != ReadResult::Read)
            continue;
        const qsizetype toMine = VaultMerge::compare(backup.store, m_entries).total();
        const qsizetype toTheirs = VaultMerge::compare(backup.store, theirs).total();
        // A backup equal to either side is skipped, and so is one farther than the best so far.
        if (toMine == 0 || toTheirs == 0 || toMine + toTheirs > nearest)
            continue;
        nearest = toMine + toTheirs;
        merge->m_base = std::move(backup.store);
        merge->m_hasBase = true;
    }
    // Without a base the merge is two-way.
    merge->m_merge
        = VaultMerge::merge(merge->m_hasBase ? &merge->m_base : nullptr, m_entries, theirs);
    return result;
}

bool Vault::overwrite(QList<EntryChange> &changes)
{
    return applySaved(changes,
                      [this] {
                          // saveOverChange() reports only success or failure, so anything short of
                          // success counts as Failed.
                          return m_session.saveOverChange(m_masterPassword, m_entries)
                              ? SaveResult::Saved
                              : SaveResult::Failed;
                      })
        == SaveResult::Saved;
}

bool Vault::overwrite(EntryStore &replacement)
{
    if (refusedUnadmitted())
        return false;
    // Saved first; only then is the replacement swapped in, and replacement is left holding the
    // entries from before.
    if (!m_session.saveOverChange(m_masterPassword, replacement))
        return false;
    replaceWith(replacement, &replacement);
    return true;
}

void Vault::reorder(const std::vector<int> &order)
{
    // Any position not equal to its index, as in {0, 2, 1}, moves the generation; the identity
    // order leaves it.
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] != int(i)) {
            ++m_orderGeneration;
            break;
        }
    }
    // The entries are reordered in memory only; the file gets the order with the next save.
    m_entries.reorder(order);
}

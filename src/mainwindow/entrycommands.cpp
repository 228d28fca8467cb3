/*
 * Carries out the window's entry commands: the add/edit dialog, delete, copy, go-to, import,
 * restore, merge, and undo and redo. Each change is saved through modGlobals::SaveVault or
 * SaveEntries, and the outcome decides what m_history records. A Saved change is recorded as
 * itself; a Merged save, where another program's changes were taken in, is recorded as a Merge
 * step holding the earlier store. The dialog's state lives in EntryDialogState. After a list is
 * replaced it is found again by its values, on lock it is wiped, and on unlock it is found again
 * by a keyed fingerprint.
 */
#include "mainwindow/entrycommands.h"

#include "mainwindow/entrylistview.h"
#include "mainwindow/frmadd.h"
#include "mainwindow/frmchangesoutside.h"
#include "mainwindow/strengthmeter.h"
#include "platform/platform.h"
#include "platform/weblinks.h"
#include "vault/codepage1252.h"
#include "vault/vault.h"
#include "widgets/controls.h"
#include "widgets/picturebutton.h"

#include <array>
#include <sodium.h>

void EntryDialogValues::followReloadedList(const EntryListModel &model)
{
    // Finds the edited entry again by its values after the list was replaced; row -1 and rowId 0
    // when it is no longer there.
    if (isAdd())
        return;
    row = model.rowOfEntry({ username, password, location, {} });
    rowId = row >= 0 ? model.idAt(row) : 0;
}

EntryCommands::EntryCommands(Context context)
    : m_context(std::move(context))
{ }

int EntryCommands::selectedRowOr(const QString &message)
{
    // The message is shown only when no row is selected; callers stop on a negative row.
    const int row = m_context.list.selectedRow();
    if (row < 0)
        m_context.setStatus(message);
    return row;
}

void EntryCommands::openDialog()
{
    // Only one entry dialog exists: a second Add or Edit brings the open one forward and leaves
    // what was typed alone.
    if (m_dialog) {
        Controls::bringForward(m_dialog);
        m_context.setStatus(tr("An entry is already open: save or cancel it first."));
        return;
    }
    Controls::showOnce(m_dialog, [this] {
        const Entry values {
            EntryDialogState.username, EntryDialogState.password, EntryDialogState.location, {}
        };
        // Add passes no values so the dialog opens empty; Edit passes the state's copy.
        frmAdd *dialog = frmAdd::create(EntryDialogState.isAdd() ? nullptr : &values);
        QObject::connect(dialog, &frmAdd::saveRequested, dialog,
                         [this](const Entry &entry) { saveFromDialog(entry); });
        dialog->strength->setNotes(
            [this](const QString &password) { return passwordNotes(password); });
        return dialog;
    });
    m_dialog->cmdDelete->setFocus();
}

modGlobals::SaveOutcome EntryCommands::commit(EntryChange &change)
{
    EntryStore previous;
    const modGlobals::SaveOutcome outcome = modGlobals::SaveVault(
        m_context.vault, change, m_context.window, m_context.setStatus, &previous);
    // A Saved change is recorded with the order generation it was made under; saveStep compares
    // that generation to decide whether remembered rows still apply.
    if (outcome == modGlobals::SaveOutcome::Saved)
        m_history.record(change, m_context.vault.orderGeneration());
    else if (outcome == modGlobals::SaveOutcome::Merged) {
        // A merge is recorded as the whole earlier store that SaveVault handed back, so undoing it
        // puts that list back.
        m_history.record(EntryHistory::Kind::Merge, std::move(previous));
        followReplacedList();
    }
    return outcome;
}

QStringList EntryCommands::passwordNotes(const QString &password) const
{
    // Compared as the file holds passwords: no string is made per entry.
    QByteArray typed = Codepage1252::encode(password);
    const EntryStore &store = m_context.vault.store();
    // The entry being edited is left out, so that its own unchanged password is not counted. For
    // example, three rows with the typed password, one of them the edited one, give "Used by 2
    // other entries".
    const int edited
        = EntryDialogState.isAdd() ? -1 : m_context.model.rowOf(EntryDialogState.rowId);
    qsizetype others = 0;
    for (qsizetype row = 0; row < store.count(); ++row) {
        if (row != edited && store.bytes(row, EntryStore::Password) == typed)
            ++others;
    }
    // The encoded copy of the typed password is wiped once the count is done.
    sodium_memzero(typed.data(), size_t(typed.size()));
    QStringList notes;
    if (others > 0)
        notes.append(tr("Used by %n other entries", nullptr, int(others)));
    if (!m_context.vault.MasterPassword().isEmpty() && password == m_context.vault.MasterPassword())
        notes.append(tr("Same as the master password"));
    return notes;
}

// Clears the history. For an open Edit dialog it keeps only a fingerprint of the entry under a
// fresh random key, then wipes the dialog's strings. unlock() finds the entry again by that
// fingerprint.
void EntryCommands::lock()
{
    m_history.clear();
    m_lockedEntry.clear();
    if (m_dialog && !EntryDialogState.isAdd()) {
        m_lockKey.resize(crypto_generichash_KEYBYTES);
        randombytes_buf(m_lockKey.data(), size_t(m_lockKey.size()));
        const Entry values {
            EntryDialogState.username, EntryDialogState.password, EntryDialogState.location, {}
        };
        const int row = m_context.model.rowOf(EntryDialogState.rowId);
        // When the edited row is already gone, the fingerprint is taken of the dialog's values
        // instead.
        m_lockedEntry = row >= 0 ? m_context.vault.store().fingerprint(row, m_lockKey)
                                 : EntryStore::fromEntries({ values }).fingerprint(0, m_lockKey);
    }
    for (QString *value :
         { &EntryDialogState.username, &EntryDialogState.password, &EntryDialogState.location }) {
        if (!value->isEmpty())
            sodium_memzero(value->data(), size_t(value->size()) * sizeof(QChar));
        value->clear();
    }
}

void EntryCommands::unlock()
{
    if (m_lockedEntry.isEmpty())
        return;
    const EntryStore &store = m_context.vault.store();
    qsizetype found = -1;
    // The loop stops at the first row whose fingerprint matches; the key is wiped afterwards
    // either way.
    for (qsizetype row = 0; row < store.count() && found < 0; ++row) {
        if (store.fingerprint(row, m_lockKey) == m_lockedEntry)
            found = row;
    }
    m_lockedEntry.clear();
    sodium_memzero(m_lockKey.data(), size_t(m_lockKey.size()));
    // Gone meanwhile: a save of the dialog adds what was typed as a new entry.
    EntryDialogState.row = int(found);
    EntryDialogState.rowId = found >= 0 ? m_context.model.idAt(int(found)) : 0;
    // A found row refills the dialog state from the store as it is now.
    if (found >= 0) {
        const Entry entry = store.entry(found);
        EntryDialogState.username = entry.username;
        EntryDialogState.password = entry.password;
        EntryDialogState.location = entry.location;
    }
}

void EntryCommands::followReplacedList()
{
    if (m_dialog)
        EntryDialogState.followReloadedList(m_context.model);
}

void EntryCommands::TakeOutsideChanges()
{
    EntryStore previous;
    // Nothing is recorded when no outside changes were taken in.
    if (!modGlobals::TakeOutsideChanges(m_context.vault, m_context.window, m_context.setStatus,
                                        &previous))
        return;
    m_history.record(EntryHistory::Kind::Merge, std::move(previous));
    followReplacedList();
}

bool EntryCommands::MergeFile(FileMerge &file)
{
    const VaultMerge &merge = file.merge();
    QList<VaultMerge::Choice> choices;
    // The user is asked only when the merge has conflicts; cancelling that question leaves the
    // vault and history unchanged.
    if (!merge.conflicts().isEmpty()) {
        const auto chosen = frmChangesOutside::ask(merge, &m_context.window);
        if (!chosen)
            return false;
        choices = *chosen;
    }
    EntryStore merged = merge.result(choices);
    EntryStore previous;
    const modGlobals::SaveOutcome outcome = modGlobals::SaveEntries(
        m_context.vault, merged, m_context.window, m_context.setStatus, &previous);
    if (outcome == modGlobals::SaveOutcome::NotSaved)
        return false;
    m_history.record(EntryHistory::Kind::Merge, std::move(previous));
    followReplacedList();
    // The status counts the other side's changes plus the conflicts, e.g. 3 changes and 2
    // conflicts report 5.
    const qsizetype changes = merge.theirChanges() + merge.conflicts().size();
    m_context.setStatus(modGlobals::SavedStatus(
        m_context.vault,
        tr("Merged %n changes from the conflict copy.  Data saved.", nullptr, int(changes))));
    return true;
}

bool EntryCommands::Import(const QList<Entry> &added)
{
    EntryStore entries = m_context.vault.store().copy();
    // Each added entry is appended at the end of a copy of the store, in the given order, and the
    // whole list is then saved.
    for (const Entry &entry : added)
        entries.insert(entries.count(), entry);
    return replaceList(entries, EntryHistory::Kind::Import, [count = int(added.size())] {
        return tr("Imported %n entries.  Data saved.", nullptr, count);
    });
}

bool EntryCommands::Restore(EntryStore &entries)
{
    return replaceList(entries, EntryHistory::Kind::Restore, [this] {
        // The count is read from the vault after the save, so it reports the restored list.
        return tr("Restored %n entries.  Data saved.", nullptr, int(m_context.vault.count()));
    });
}

bool EntryCommands::replaceList(EntryStore &entries, EntryHistory::Kind kind,
                                const std::function<QString()> &savedText)
{
    EntryStore previous;
    const modGlobals::SaveOutcome outcome = modGlobals::SaveEntries(
        m_context.vault, entries, m_context.window, m_context.setStatus, &previous);
    if (outcome == modGlobals::SaveOutcome::NotSaved)
        return false;
    // Saved over another program's version, it became a merge, and is taken back as one.
    m_history.record(outcome == modGlobals::SaveOutcome::Saved ? kind : EntryHistory::Kind::Merge,
                     std::move(previous));
    followReplacedList();
    // Only a plain save shows the caller's text; a merge has already reported what it merged.
    if (outcome == modGlobals::SaveOutcome::Saved)
        m_context.setStatus(modGlobals::SavedStatus(m_context.vault, savedText()));
    return true;
}

std::optional<modGlobals::SaveOutcome> EntryCommands::saveStep(EntryHistory::Step &step, bool undo)
{
    Vault &vault = m_context.vault;
    EntryStore previous;
    // A list-replacing step swaps its stored list with the current one, so the same step can be
    // taken back and forth.
    if (EntryHistory::replacesList(step.kind)) {
        const modGlobals::SaveOutcome outcome = modGlobals::SaveEntries(
            vault, step.entries, m_context.window, m_context.setStatus, &previous);
        if (outcome != modGlobals::SaveOutcome::NotSaved)
            step.entries = std::move(previous);
        return outcome;
    }
    // The steps after this one were taken back in reverse, so each row is where this step left
    // it, and it goes back exactly, unless the list was sorted or replaced since: then the entry
    // is found by its values and placed as the list is ordered now.
    const EntryListModel &model = m_context.model;
    const EntryChange &made = step.change;
    const bool inPlace = step.generation == vault.orderGeneration();
    // True when this direction inserts an entry: undoing a Delete or redoing an Add. Undoing an
    // Add or redoing a Delete removes one.
    const bool adds = (made.kind == EntryChange::Kind::Delete) == undo;
    // The remembered row is trusted only if the order is unchanged, the row is in range and it
    // holds exactly this entry; otherwise the entry is searched for by value.
    const auto rowHolding = [&](const Entry &entry, int row) {
        return inPlace && row >= 0 && row < model.count() && model.entryAt(row) == entry
            ? row
            : model.rowOfEntry(entry);
    };
    EntryChange change;
    if (made.kind == EntryChange::Kind::Edit) {
        // In an Edit, position is where the edited entry stood after the change and row where it
        // stood before. Undo goes from entry back to previous, redo the other way.
        const Entry &from = undo ? made.entry : made.previous;
        const Entry &to = undo ? made.previous : made.entry;
        const int row = rowHolding(from, undo ? made.position : made.row);
        if (row < 0)
            return std::nullopt;
        const int back = undo ? made.row : made.position;
        change = EntryChange::edit(
            row, to, inPlace && back >= 0 && back < model.count() ? back : model.placeFor(to, row));
    } else if (adds) {
        const int back = made.kind == EntryChange::Kind::Delete ? made.row : made.position;
        // For an insert the upper bound is count, since adding at the end is allowed.
        change = EntryChange::add(
            made.entry,
            inPlace && back >= 0 && back <= model.count() ? back : model.placeFor(made.entry));
    } else {
        const int row = rowHolding(made.entry,
                                   made.kind == EntryChange::Kind::Add ? made.position : made.row);
        if (row < 0)
            return std::nullopt;
        change = EntryChange::remove(row);
    }
    const modGlobals::SaveOutcome outcome
        = modGlobals::SaveVault(vault, change, m_context.window, m_context.setStatus, &previous);
    // After a merge the step carries the earlier store, which takeStep records as a Merge step in
    // its place.
    if (outcome == modGlobals::SaveOutcome::Merged)
        step.entries = std::move(previous);
    if (outcome == modGlobals::SaveOutcome::Saved) {
        // The rows as this step left them now, for the way back.
        EntryChange &kept = step.change;
        switch (made.kind) {
        case EntryChange::Kind::Add:
            // Keeps the rows this save used, so the next undo or redo starts where the entry is
            // now; e.g. redoing an Add placed at row 4 sets position to 4.
            kept.position = adds ? change.position : change.row;
            break;
        case EntryChange::Kind::Delete:
            kept.row = adds ? change.position : change.row;
            break;
        case EntryChange::Kind::Edit:
            kept.row = undo ? change.position : change.row;
            kept.position = undo ? change.row : change.position;
            break;
        }
        step.generation = vault.orderGeneration();
    }
    return outcome;
}

void EntryCommands::takeStep(bool undo)
{
    if (undo ? !m_history.canUndo() : !m_history.canRedo())
        return;
    // The step is taken off its stack first. Saved moves it to the opposite stack, Merged replaces
    // it with a Merge step, NotSaved hands it to notUndone or notRedone, and nullopt drops it.
    EntryHistory::Step step = undo ? m_history.takeUndo() : m_history.takeRedo();
    const EntryHistory::Kind kind = step.kind;
    const std::optional<modGlobals::SaveOutcome> outcome = saveStep(step, undo);
    if (!outcome) {
        // Nothing to put back: the step is dropped, so that the ones before it stay reachable.
        m_context.setStatus((undo ? tr("Could not undo %1: the entry is no longer in the list.")
                                  : tr("Could not redo %1: the entry is no longer in the list."))
                                .arg(EntryHistory::name(kind)));
        return;
    }
    switch (*outcome) {
    case modGlobals::SaveOutcome::Saved:
        undo ? m_history.undone(std::move(step)) : m_history.redone(std::move(step));
        if (EntryHistory::replacesList(kind))
            followReplacedList();
        m_context.setStatus(modGlobals::SavedStatus(
            m_context.vault,
            (undo ? tr("Undid %1.  Data saved.") : tr("Redid %1.  Data saved."))
                .arg(EntryHistory::name(kind))));
        break;
    case modGlobals::SaveOutcome::Merged:
        // Another program had changed the file: the merge that saved the step is a step itself.
        m_history.record(EntryHistory::Kind::Merge, std::move(step.entries));
        followReplacedList();
        break;
    case modGlobals::SaveOutcome::NotSaved:
        undo ? m_history.notUndone(std::move(step)) : m_history.notRedone(std::move(step));
        break;
    }
}

void EntryCommands::Undo()
{
    takeStep(true);
}

void EntryCommands::Redo()
{
    takeStep(false);
}

void EntryCommands::saveFromDialog(const Entry &entry)
{
    const EntryListModel &model = m_context.model;
    const int editedRow = EntryDialogState.isAdd() ? -1 : model.rowOf(EntryDialogState.rowId);
    // An edited row that has gone meanwhile: what was typed is kept as a new entry.
    EntryChange change = editedRow >= 0
        ? EntryChange::edit(editedRow, entry, model.placeFor(entry, editedRow))
        : EntryChange::add(entry, model.placeFor(entry));
    // When nothing was saved the dialog keeps what was typed. A merge has said what it merged.
    const modGlobals::SaveOutcome outcome = commit(change);
    if (outcome == modGlobals::SaveOutcome::NotSaved)
        return;
    if (outcome == modGlobals::SaveOutcome::Saved)
        m_context.setStatus(
            modGlobals::SavedStatus(m_context.vault, tr("Added new entry.  Data saved.")));
    // The dialog closes after a merge as well as after a plain save.
    m_dialog->close();
}

bool EntryCommands::saveEntry(const Entry &entry, int row, const QString &savedStatus)
{
    const EntryListModel &model = m_context.model;
    // row -1 adds the entry; otherwise that row is edited and may move to the place placeFor()
    // gives. True unless nothing was saved.
    EntryChange change = row >= 0 ? EntryChange::edit(row, entry, model.placeFor(entry, row))
                                  : EntryChange::add(entry, model.placeFor(entry));
    const modGlobals::SaveOutcome outcome = commit(change);
    if (outcome == modGlobals::SaveOutcome::Saved)
        m_context.setStatus(modGlobals::SavedStatus(m_context.vault, savedStatus));
    return outcome != modGlobals::SaveOutcome::NotSaved;
}

frmAdd *EntryCommands::entryDialog() const
{
    return m_dialog;
}

void EntryCommands::closeEntryDialog()
{
    if (m_dialog)
        m_dialog->close();
}

void EntryCommands::Add()
{
    // The mode is set only when no dialog is open, so Add during an edit brings the edit forward
    // unchanged.
    if (!m_dialog)
        EntryDialogState.mode = QStringLiteral("Add");
    openDialog();
}

void EntryCommands::Edit()
{
    const int row = selectedRowOr(tr("You must first select an entry to edit."));
    if (row < 0)
        return;
    // An open dialog keeps what was typed; selecting another row does not replace it.
    if (!m_dialog) {
        const EntryListModel &model = m_context.model;
        const Entry &entry = model.entryAt(row);
        EntryDialogState.username = entry.username;
        EntryDialogState.password = entry.password;
        EntryDialogState.location = entry.location;
        EntryDialogState.row = row;
        EntryDialogState.rowId = model.idAt(row);
        EntryDialogState.mode = QStringLiteral("Edit");
    }
    openDialog();
}

void EntryCommands::Delete()
{
    const int row = selectedRowOr(tr("You must first select an entry to delete."));
    if (row < 0)
        return;
    const EntryListModel &model = m_context.model;
    // The open entry is recognised by its rowId, not its row number, so it still matches after
    // rows have shifted.
    if (m_dialog && !EntryDialogState.isAdd() && EntryDialogState.rowId == model.idAt(row)) {
        m_context.setStatus(QStringLiteral(
            "This entry is open for editing: save or cancel it before deleting it."));
        return;
    }

    const Entry entry = model.entryAt(row);
    const auto answer
        = MsgBox(&m_context.window, DeleteConfirmationText(entry), tr("Confirm Delete"),
                 QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    if (answer != QMessageBox::Ok) {
        m_context.setStatus(tr("Entry not deleted, cancelled by user"));
        return;
    }
    EntryChange change = EntryChange::remove(row);
    const modGlobals::SaveOutcome outcome = commit(change);
    // When nothing was saved, the row is selected again.
    if (outcome == modGlobals::SaveOutcome::NotSaved) {
        m_context.list.setRowSelected(row, true);
        return;
    }
    if (outcome == modGlobals::SaveOutcome::Saved)
        m_context.setStatus(modGlobals::SavedStatus(m_context.vault,
                                                    tr("Entry deleted successfully, data saved.")));
}

void EntryCommands::Copy(int field)
{
    const std::array<QString, 3> copied
        = { tr("Copied Username %1"), tr("Copied Password %1"), tr("Copied Location %1") };
    // The clipboard is emptied before any check, so even a copy that ends early leaves it empty.
    platform().clearClipboard();
    const int row = selectedRowOr(tr("You must first select a row to copy from."));
    if (row < 0 || field < 0 || field >= int(copied.size()))
        return;
    const QString value = EntryListModel::cell(m_context.model.entryAt(row), field);
    // field indexes both the messages and the entry's columns; only the password column is put on
    // the clipboard as secret.
    if (!m_context.copy(value, field == EntryListModel::PasswordColumn)) {
        m_context.setStatus(tr("Nothing was copied: the desktop offers no clipboard."));
        return;
    }
    m_context.setStatus(copied[field].arg(value));
}

void EntryCommands::GoTo()
{
    const int row = selectedRowOr(tr("You must first select an entry to go to."));
    if (row < 0)
        return;
    m_context.setStatus(tr("Opening Location..."));
    const QString target = GoToTarget(m_context.model.entryAt(row).location);
    // A non-empty text from openLocation is a failure message and replaces the status.
    if (const QString failure = platform().openLocation(target); !failure.isEmpty())
        m_context.setStatus(failure);
}

QString EntryCommands::GoToTarget(const QString &location)
{
    static const std::array<QLatin1StringView, 6> webMarks = {
        QLatin1StringView(".edu"), QLatin1StringView("biz"),  QLatin1StringView("org"),
        QLatin1StringView(".net"), QLatin1StringView(".com"), QLatin1StringView("www"),
    };
    const bool looksLikeWeb = std::any_of(webMarks.begin(), webMarks.end(), [&](auto mark) {
        return location.contains(mark, Qt::CaseInsensitive);
    });
    return looksLikeWeb && !hasWebScheme(location) ? QStringLiteral("http://") + location
                                                   : location;
}

QString EntryCommands::DeleteConfirmationText(const Entry &entry)
{
    return tr("Are you sure you want to delete the following information?\r\n\r\n"
              "Username: %1\r\nPassword: %2\r\nUsed At: %3")
        .arg(entry.username, entry.password, entry.location);
}

/*
 * Turns a vault save into what the user sees and settles a file written from outside in the
 * meantime. Each public entry applies its change to the vault and passes the SaveResult to save.
 * Saved and Failed are reported at once. ChangedOutside reads the outside version: a mergeable one
 * goes through saveMerge, which asks about conflicts, and an unmergeable one goes to keepMine,
 * which asks whether to keep this version. TakeOutsideChanges runs the same merge with no change
 * of its own. Every outcome reaches the status line through setStatus, and failures also get a
 * message box.
 */
#include "mainwindow/savevault.h"

#include "mainwindow/frmchangesoutside.h"
#include "platform/platform.h"
#include "vault/modglobals.h"
#include "vault/vault.h"

#include <QCoreApplication>
#include <QDateTime>

namespace modGlobals {

namespace {

// The status line says what failed; the box names the file, the reason and what follows.
SaveOutcome tellFailure(QWidget &window, const StatusLine &setStatus, const Vault &vault,
                        const QString &status, FileAction action, const QString &consequence)
{
    // The status format takes the error in its %1; the box gets the same error plus the path and
    // the consequence.
    setStatus(status.arg(vault.errorString()));
    MsgBox(&window, FileFailureText(action, vault.path(), vault.errorString(), consequence));
    return SaveOutcome::NotSaved;
}

SaveOutcome tellSaveFailure(QWidget &window, const StatusLine &setStatus, const Vault &vault)
{
    return tellFailure(
        window, setStatus, vault, QCoreApplication::translate("SaveVault", "Save failed: %1"),
        FileAction::Save,
        QCoreApplication::translate("SaveVault",
                                    "Your change was not saved; the file still holds what it "
                                    "held before."));
}

SaveOutcome tellNotSaved(const StatusLine &setStatus)
{
    setStatus(QCoreApplication::translate(
        "SaveVault", "Not saved: the vault file was changed by another program."));
    return SaveOutcome::NotSaved;
}

// A version written from outside that cannot be merged: it cannot be read, or it has another
// master password. The user may keep this version; the other one goes into backups first.
QString unmergeableReason(Vault::ReloadResult result, const Vault &vault)
{
    // Only OtherPassword gets its own wording; any other result is reported as unreadable, with
    // the vault's error.
    return result == Vault::ReloadResult::OtherPassword
        ? QCoreApplication::translate("SaveVault", "now has another master password")
        : QCoreApplication::translate("SaveVault", "cannot be read: %1").arg(vault.errorString());
}

template <typename Pending>
SaveOutcome keepMine(Vault &vault, Pending &pending, Vault::ReloadResult result, QWidget &window,
                     const StatusLine &setStatus)
{
    MessageBoxRequest question;
    question.text
        = QCoreApplication::translate("SaveVault",
                                      "The vault file \"%1\" was changed by another program after "
                                      "Corvelle read it, and that version %2, so it cannot be "
                                      "merged with yours.\n\n"
                                      "Keep Mine: save this version; the other one is kept in the "
                                      "backups folder.\n"
                                      "Cancel: save nothing now.")
              .arg(vault.path(), unmergeableReason(result, vault));
    question.title = QCoreApplication::translate("SaveVault", "Vault Changed");
    question.buttons = QMessageBox::Save | QMessageBox::Cancel;
    // Cancel is the default, so just confirming the box saves nothing.
    question.defaultButton = QMessageBox::Cancel;
    question.icon = QMessageBox::Warning;
    question.buttonTexts
        = { { QMessageBox::Save, QCoreApplication::translate("SaveVault", "Keep Mine") } };
    // Any answer but Keep Mine, closing the box included, reports not saved.
    if (MsgBox(&window, question) != QMessageBox::Save)
        return tellNotSaved(setStatus);
    if (!vault.overwrite(pending))
        return tellSaveFailure(window, setStatus, vault);
    setStatus(QCoreApplication::translate("SaveVault",
                                          "Saved %1; the other version is in the backups folder.")
                  .arg(GeneralDateText(QDateTime::currentDateTime())));
    return SaveOutcome::Saved;
}

QString mergedText(qsizetype changes)
{
    // %n chooses the plural form from the count in translations that define one.
    return QCoreApplication::translate("SaveVault", "Merged %n changes made outside", nullptr,
                                       int(changes));
}

// Lets the user settle the conflicts, then writes the merge.
SaveOutcome saveMerge(Vault &vault, OutsideChange &outside, QWidget &window,
                      const StatusLine &setStatus, EntryStore *previous)
{
    const VaultMerge &merge = outside.merge();
    QList<VaultMerge::Choice> choices;
    // The dialog appears only when there are conflicts; without any, choices stays empty.
    // Cancelling it saves nothing.
    if (!merge.conflicts().isEmpty()) {
        const auto chosen = frmChangesOutside::ask(merge, &window);
        if (!chosen)
            return tellNotSaved(setStatus);
        choices = *chosen;
    }
    // Counts their changes plus each conflict; for example, 3 changes and 2 conflicts report 5.
    const qsizetype changes = merge.theirChanges() + merge.conflicts().size();
    // When the merge only takes theirs, nothing of ours is written, so the status leaves out Data
    // saved and the backup note.
    const bool writes = !merge.takesTheirsOnly();
    switch (vault.saveMerge(outside, choices, previous)) {
    case Vault::SaveResult::Saved:
        setStatus(writes ? SavedStatus(vault,
                                       QCoreApplication::translate("SaveVault", "%1.  Data saved.")
                                           .arg(mergedText(changes)))
                         : mergedText(changes) + u'.');
        return SaveOutcome::Merged;
    case Vault::SaveResult::Failed:
        return tellSaveFailure(window, setStatus, vault);
    case Vault::SaveResult::ChangedOutside:
        break;
    }
    // ChangedOutside again means the file changed once more during the merge, so nothing is saved.
    return tellNotSaved(setStatus);
}

template <typename Pending>
SaveOutcome save(Vault &vault, Pending &pending, QWidget &window, const StatusLine &setStatus,
                 EntryStore *previous, Vault::SaveResult result)
{
    switch (result) {
    case Vault::SaveResult::Saved:
        setStatus(QCoreApplication::translate("SaveVault", "Saved %1")
                      .arg(GeneralDateText(QDateTime::currentDateTime())));
        return SaveOutcome::Saved;
    case Vault::SaveResult::Failed:
        return tellSaveFailure(window, setStatus, vault);
    case Vault::SaveResult::ChangedOutside:
        break;
    }
    OutsideChange outside;
    // The outside version is read and merged with pending; anything but Reloaded means it cannot
    // be merged, and the user is asked whether to keep this version instead.
    const Vault::ReloadResult read = vault.mergeOutside(std::as_const(pending), &outside);
    if (read != Vault::ReloadResult::Reloaded)
        return keepMine(vault, pending, read, window, setStatus);
    return saveMerge(vault, outside, window, setStatus, previous);
}

} // namespace

QString SavedStatus(const Vault &vault, const QString &status)
{
    const QString problem = vault.session().backupProblem();
    // An empty backup problem leaves the status as given; otherwise the problem is appended after
    // two spaces, as in Saved.  No backup was kept: followed by the reason.
    return problem.isEmpty()
        ? status
        : QCoreApplication::translate("SaveVault", "%1  No backup was kept: %2")
              .arg(status, problem);
}

SaveOutcome SaveVault(Vault &vault, QList<EntryChange> &changes, QWidget &window,
                      const StatusLine &setStatus, EntryStore *previous)
{
    return save(vault, changes, window, setStatus, previous, vault.apply(changes));
}

SaveOutcome SaveVault(Vault &vault, EntryChange &change, QWidget &window,
                      const StatusLine &setStatus, EntryStore *previous)
{
    // Wrapped in a one-item list and copied back, so the caller's change holds whatever apply or
    // the merge wrote into it.
    QList<EntryChange> changes { change };
    const SaveOutcome outcome = SaveVault(vault, changes, window, setStatus, previous);
    change = changes.first();
    return outcome;
}

SaveOutcome SaveEntries(Vault &vault, EntryStore &entries, QWidget &window,
                        const StatusLine &setStatus, EntryStore *previous)
{
    const Vault::SaveResult result = vault.replaceEntries(entries);
    const SaveOutcome outcome = save(vault, entries, window, setStatus, previous, result);
    // previous takes the entries only on a plain save; after a merge or a failure it is left as it
    // was, and entries stays with the caller.
    if (outcome == SaveOutcome::Saved)
        *previous = std::move(entries);
    return outcome;
}

bool TakeOutsideChanges(Vault &vault, QWidget &window, const StatusLine &setStatus,
                        EntryStore *previous)
{
    // Returns false without reading the file when the vault is not admitted or nothing changed
    // outside.
    if (!vault.isAdmitted() || !vault.hasChangedOutside())
        return false;
    OutsideChange outside;
    const Vault::ReloadResult read = vault.mergeOutside(QList<EntryChange>(), &outside);
    // An unmergeable outside version is only reported; nothing is written over it here.
    if (read != Vault::ReloadResult::Reloaded) {
        setStatus(
            QCoreApplication::translate("SaveVault",
                                        "The vault file was changed by another program, and that "
                                        "version %1; nothing is saved over it without "
                                        "asking.")
                .arg(unmergeableReason(read, vault)));
        return false;
    }
    // True only when saveMerge reports Merged; a cancelled conflict dialog or a failed save
    // returns false.
    return saveMerge(vault, outside, window, setStatus, previous) == SaveOutcome::Merged;
}

} // namespace modGlobals

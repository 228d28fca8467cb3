#include "mainwindow/savevault.h"

#include "mainwindow/frmchangesoutside.h"
#include "platform/platform.h"
#include "vault/modglobals.h"
#include "vault/vault.h"

#include <QDateTime>

namespace modGlobals {

namespace {

// The status line says what failed; the box names the file, the reason and what follows.
SaveOutcome tellFailure(QWidget &window, const StatusLine &setStatus, const Vault &vault,
                        const QString &status, const QString &doing, const QString &consequence)
{
    setStatus(status + vault.errorString());
    MsgBox(&window, FileFailureText(doing, vault.path(), vault.errorString(), consequence));
    return SaveOutcome::NotSaved;
}

SaveOutcome tellSaveFailure(QWidget &window, const StatusLine &setStatus, const Vault &vault)
{
    return tellFailure(window, setStatus, vault, QStringLiteral("Save failed: "),
                       QStringLiteral("save"),
                       QStringLiteral("Your change was not saved; the file still holds what it "
                                      "held before."));
}

SaveOutcome tellNotSaved(const StatusLine &setStatus)
{
    setStatus(QStringLiteral("Not saved: the vault file was changed by another program."));
    return SaveOutcome::NotSaved;
}

// A version written from outside that cannot be merged: it cannot be read, or it has another
// master password. The user may keep this version; the other one goes into backups first.
QString unmergeableReason(Vault::ReloadResult result, const Vault &vault)
{
    return result == Vault::ReloadResult::OtherPassword
        ? QStringLiteral("now has another master password")
        : QStringLiteral("cannot be read: ") + vault.errorString();
}

template <typename Pending>
SaveOutcome keepMine(Vault &vault, Pending &pending, Vault::ReloadResult result, QWidget &window,
                     const StatusLine &setStatus)
{
    MessageBoxRequest question;
    question.text = QStringLiteral("The vault file \"%1\" was changed by another program after "
                                   "Corvelle read it, and that version %2, so it cannot be "
                                   "merged with yours.\n\n"
                                   "Keep Mine: save this version; the other one is kept in the "
                                   "backups folder.\n"
                                   "Cancel: save nothing now.")
                        .arg(vault.path(), unmergeableReason(result, vault));
    question.title = QStringLiteral("Vault Changed");
    question.buttons = QMessageBox::Save | QMessageBox::Cancel;
    question.defaultButton = QMessageBox::Cancel;
    question.icon = QMessageBox::Warning;
    question.buttonTexts = { { QMessageBox::Save, QStringLiteral("Keep Mine") } };
    if (MsgBox(&window, question) != QMessageBox::Save)
        return tellNotSaved(setStatus);
    if (!vault.overwrite(pending))
        return tellSaveFailure(window, setStatus, vault);
    setStatus(QStringLiteral("Saved %1; the other version is in the backups folder.")
                  .arg(GeneralDateText(QDateTime::currentDateTime())));
    return SaveOutcome::Saved;
}

QString mergedText(qsizetype changes)
{
    return QStringLiteral("Merged %1 %2 made outside")
        .arg(changes)
        .arg(changes == 1 ? QStringLiteral("change") : QStringLiteral("changes"));
}

// Lets the user settle the conflicts, then writes the merge.
SaveOutcome saveMerge(Vault &vault, OutsideChange &outside, QWidget &window,
                      const StatusLine &setStatus, EntryStore *previous)
{
    const VaultMerge &merge = outside.merge();
    QList<VaultMerge::Choice> choices;
    if (!merge.conflicts().isEmpty()) {
        const auto chosen = frmChangesOutside::ask(merge, &window);
        if (!chosen)
            return tellNotSaved(setStatus);
        choices = *chosen;
    }
    const qsizetype changes = merge.theirChanges() + merge.conflicts().size();
    const bool writes = !merge.takesTheirsOnly();
    switch (vault.saveMerge(outside, choices, previous)) {
    case Vault::SaveResult::Saved:
        setStatus(writes
                      ? SavedStatus(vault, mergedText(changes) + QStringLiteral(".  Data saved."))
                      : mergedText(changes) + u'.');
        return SaveOutcome::Merged;
    case Vault::SaveResult::Failed:
        return tellSaveFailure(window, setStatus, vault);
    case Vault::SaveResult::ChangedOutside:
        break;
    }
    return tellNotSaved(setStatus);
}

template <typename Pending>
SaveOutcome save(Vault &vault, Pending &pending, QWidget &window, const StatusLine &setStatus,
                 EntryStore *previous, Vault::SaveResult result)
{
    switch (result) {
    case Vault::SaveResult::Saved:
        setStatus(QStringLiteral("Saved ") + GeneralDateText(QDateTime::currentDateTime()));
        return SaveOutcome::Saved;
    case Vault::SaveResult::Failed:
        return tellSaveFailure(window, setStatus, vault);
    case Vault::SaveResult::ChangedOutside:
        break;
    }
    OutsideChange outside;
    const Vault::ReloadResult read = vault.mergeOutside(std::as_const(pending), &outside);
    if (read != Vault::ReloadResult::Reloaded)
        return keepMine(vault, pending, read, window, setStatus);
    return saveMerge(vault, outside, window, setStatus, previous);
}

} // namespace

QString SavedStatus(const Vault &vault, const QString &status)
{
    const QString problem = vault.session().backupProblem();
    return problem.isEmpty() ? status : status + QStringLiteral("  No backup was kept: ") + problem;
}

SaveOutcome SaveVault(Vault &vault, QList<EntryChange> &changes, QWidget &window,
                      const StatusLine &setStatus, EntryStore *previous)
{
    return save(vault, changes, window, setStatus, previous, vault.apply(changes));
}

SaveOutcome SaveVault(Vault &vault, EntryChange &change, QWidget &window,
                      const StatusLine &setStatus, EntryStore *previous)
{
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
    if (outcome == SaveOutcome::Saved)
        *previous = std::move(entries);
    return outcome;
}

bool TakeOutsideChanges(Vault &vault, QWidget &window, const StatusLine &setStatus,
                        EntryStore *previous)
{
    if (!vault.isAdmitted() || !vault.hasChangedOutside())
        return false;
    OutsideChange outside;
    const Vault::ReloadResult read = vault.mergeOutside(QList<EntryChange>(), &outside);
    if (read != Vault::ReloadResult::Reloaded) {
        setStatus(QStringLiteral("The vault file was changed by another program, and that version ")
                  + unmergeableReason(read, vault)
                  + QStringLiteral("; nothing is saved over it "
                                   "without asking."));
        return false;
    }
    return saveMerge(vault, outside, window, setStatus, previous) == SaveOutcome::Merged;
}

} // namespace modGlobals

#include "mainwindow/savevault.h"

#include "platform/platform.h"
#include "vault/modglobals.h"
#include "vault/vault.h"

#include <QDateTime>

namespace modGlobals {

namespace {

using StatusLine = std::function<void(const QString &)>;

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

SaveOutcome reload(QWidget &window, const StatusLine &setStatus, Vault &vault)
{
    const Vault::ReloadResult result = vault.reload();
    if (result == Vault::ReloadResult::Failed)
        return tellFailure(window, setStatus, vault, QStringLiteral("Reload failed: "),
                           QStringLiteral("read"),
                           QStringLiteral("Your change was not saved, and the list is as it was."));
    if (result == Vault::ReloadResult::OtherPassword) {
        setStatus(QStringLiteral("Not saved: the vault file was changed by another program."));
        MsgBox(&window,
               QStringLiteral("The vault file \"%1\" now has another master password. Your change "
                              "was not saved, and the list is as it was. Close Corvelle and open "
                              "it again to open the new version.")
                   .arg(vault.path()));
        return SaveOutcome::NotSaved;
    }
    setStatus(QStringLiteral("Reloaded %1 entries from \"%2\"; your change was not saved.")
                  .arg(vault.count())
                  .arg(vault.path()));
    return SaveOutcome::Reloaded;
}

} // namespace

QString SavedStatus(const Vault &vault, const QString &status)
{
    const QString problem = vault.session().backupProblem();
    return problem.isEmpty() ? status : status + QStringLiteral("  No backup was kept: ") + problem;
}

SaveOutcome SaveVault(Vault &vault, EntryChange &change, QWidget &window,
                      const StatusLine &setStatus)
{
    switch (vault.apply(change)) {
    case Vault::SaveResult::Saved:
        setStatus(QStringLiteral("Saved ") + GeneralDateText(QDateTime::currentDateTime()));
        return SaveOutcome::Saved;
    case Vault::SaveResult::Failed:
        return tellSaveFailure(window, setStatus, vault);
    case Vault::SaveResult::ChangedOutside:
        break;
    }

    MessageBoxRequest question;
    question.text
        = QStringLiteral("The vault file \"%1\" was changed by another program after Corvelle read "
                         "it, and your change has not been saved.\n\n"
                         "Reload: show the other version; your change is not applied to it.\n"
                         "Keep Mine: save this version; the other one is kept beside it as "
                         "\"data.enc.conflict-<date>\".\n"
                         "Cancel: save nothing now.")
              .arg(vault.path());
    question.title = QStringLiteral("Vault Changed");
    question.buttons = QMessageBox::Reset | QMessageBox::Save | QMessageBox::Cancel;
    question.defaultButton = QMessageBox::Reset;
    question.icon = QMessageBox::Warning;
    question.buttonTexts = { { QMessageBox::Reset, QStringLiteral("Reload") },
                             { QMessageBox::Save, QStringLiteral("Keep Mine") } };
    switch (MsgBox(&window, question)) {
    case QMessageBox::Reset:
        return reload(window, setStatus, vault);
    case QMessageBox::Save:
        if (!vault.applyOverChange(change))
            return tellSaveFailure(window, setStatus, vault);
        setStatus(QStringLiteral("Saved %1; the other version is in \"%2\"")
                      .arg(GeneralDateText(QDateTime::currentDateTime()),
                           vault.session().conflictCopyPath()));
        return SaveOutcome::Saved;
    default:
        setStatus(QStringLiteral("Not saved: the vault file was changed by another program."));
        return SaveOutcome::NotSaved;
    }
}

} // namespace modGlobals

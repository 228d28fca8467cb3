#include "mainwindow/savevault.h"

#include "mainwindow/entrylistmodel.h"
#include "mainwindow/form1.h"
#include "platform/platform.h"
#include "vault/modglobals.h"
#include "vault/vaultsession.h"

namespace modGlobals {

namespace {

// The status line says what failed; the box names the file, the reason and what follows.
SaveOutcome tellFailure(Form1 &main, const VaultSession &vault, const QString &status,
                        const QString &doing, const QString &consequence)
{
    main.SetStatus(status + vault.errorString());
    MsgBox(&main, FileFailureText(doing, vault.path(), vault.errorString(), consequence));
    return SaveOutcome::NotSaved;
}

SaveOutcome tellSaveFailure(Form1 &main, const VaultSession &vault)
{
    return tellFailure(main, vault, QStringLiteral("Save failed: "), QStringLiteral("save"),
                       QStringLiteral("Your change was not saved; the file still holds what it "
                                      "held before."));
}

SaveOutcome reload(Form1 &main, VaultSession &vault)
{
    VaultContents contents;
    const VaultSession::ReloadResult result = vault.reload(MasterPassword, &contents);
    if (result == VaultSession::ReloadResult::Failed)
        return tellFailure(main, vault, QStringLiteral("Reload failed: "), QStringLiteral("read"),
                           QStringLiteral("Your change was not saved, and the list is as it was."));
    if (result == VaultSession::ReloadResult::OtherPassword) {
        main.SetStatus(QStringLiteral("Not saved: the vault file was changed by another program."));
        MsgBox(&main,
               QStringLiteral("The vault file \"%1\" now has another master password. Your change "
                              "was not saved, and the list is as it was. Close Corvelle and open "
                              "it again to open the new version.")
                   .arg(vault.path()));
        return SaveOutcome::NotSaved;
    }
    main.entryModel()->replaceEntries(contents.entries);
    main.SetStatus(QStringLiteral("Reloaded %1 entries from \"%2\"; your change was not saved.")
                       .arg(contents.entries.size())
                       .arg(vault.path()));
    return SaveOutcome::Reloaded;
}

} // namespace

SaveOutcome SaveVault(Form1 &main)
{
    VaultSession &vault = vaultSession();
    const QList<Entry> &entries = main.entryModel()->entries();
    switch (vault.save(MasterPassword, entries)) {
    case VaultSession::SaveResult::Saved:
        main.SetStatus(QStringLiteral("Saved ") + GeneralDateText(QDateTime::currentDateTime()));
        return SaveOutcome::Saved;
    case VaultSession::SaveResult::Failed:
        return tellSaveFailure(main, vault);
    case VaultSession::SaveResult::ChangedOutside:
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
    switch (MsgBox(&main, question)) {
    case QMessageBox::Reset:
        return reload(main, vault);
    case QMessageBox::Save:
        if (!vault.saveOverChange(MasterPassword, entries))
            return tellSaveFailure(main, vault);
        main.SetStatus(
            QStringLiteral("Saved %1; the other version is in \"%2\"")
                .arg(GeneralDateText(QDateTime::currentDateTime()), vault.conflictCopyPath()));
        return SaveOutcome::Saved;
    default:
        main.SetStatus(QStringLiteral("Not saved: the vault file was changed by another program."));
        return SaveOutcome::NotSaved;
    }
}

} // namespace modGlobals

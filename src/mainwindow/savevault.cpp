#include "mainwindow/savevault.h"

#include "mainwindow/entrylistmodel.h"
#include "mainwindow/form1.h"
#include "platform/platform.h"
#include "vault/modglobals.h"
#include "vault/programfolder.h"
#include "vault/vaultfile.h"

namespace modGlobals {

bool SaveVault(Form1 &main)
{
    VaultFile vault(programFolder());
    if (!vault.ensureExists() || !vault.save(MasterPassword, main.entryModel()->entries())) {
        main.SetStatus(QStringLiteral("Save failed: ") + vault.errorString());
        MsgBox(&main,
               FileFailureText(QStringLiteral("save"), vault,
                               QStringLiteral("Your change was not saved; the file still holds "
                                              "what it held before.")));
        return false;
    }
    main.SetStatus(QStringLiteral("Saved ") + GeneralDateText(QDateTime::currentDateTime()));
    return true;
}

} // namespace modGlobals

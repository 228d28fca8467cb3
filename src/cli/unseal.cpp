/*
 * Turns a sealed vault back into the legacy file, using the master password it was opened with. A
 * vault that is not sealed is refused, and a failure is reported with the vault's error text.
 */
#include "cli/commands.h"
#include "cli/companion.h"
#include "vault/vault.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace CompanionCommands {

int unseal(Companion &companion, QCommandLineParser &parser)
{
    if (const int status = companion.open(parser, true); status != Companion::Ok)
        return status;
    Vault &vault = companion.vault();
    // Unsealing is refused for a vault that is already in the legacy form.
    if (!vault.isSealed())
        return companion.fail(Companion::NotFound,
                              QStringLiteral("the vault \"%1\" is not sealed").arg(vault.path()));
    if (!vault.session().unsealFile(vault.MasterPassword()))
        return companion.fail(Companion::FileError,
                              QStringLiteral("could not unseal the vault file \"%1\": %2; it is "
                                             "unchanged")
                                  .arg(vault.path(), vault.errorString()));
    companion.err() << "Unsealed " << vault.path()
                    << ": it is the legacy file again, readable by anyone who has it." << Qt::endl;
    return Companion::Ok;
}

} // namespace CompanionCommands

/*
 * Seals the open vault. A vault that is already sealed is refused. Otherwise the session rewrites
 * the file under the master password, and the vault's error text is reported if that fails.
 */
#include "cli/commands.h"
#include "cli/companion.h"
#include "vault/vault.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace CompanionCommands {

void describeSeal(QCommandLineParser &parser)
{
    parser.addOption(Companion::passwordStdinOption());
    parser.setApplicationDescription(
        parser.applicationDescription()
        + u"\n\nA sealed vault is encrypted with XChaCha20-Poly1305 under a key derived from "
          "the master password with Argon2id: a copy of the file is of no use without the "
          "password. Corvelle opens it through the same gate; older programs that read "
          "data.enc cannot. corvelle-cli unseal gives back the legacy file byte for byte."_qs);
}

int seal(Companion &companion, QCommandLineParser &parser)
{
    if (const int status = companion.open(parser, true); status != Companion::Ok)
        return status;
    Vault &vault = companion.vault();
    // An already sealed vault is reported as such and is not sealed again.
    if (vault.isSealed())
        return companion.fail(
            Companion::NotFound,
            QStringLiteral("the vault \"%1\" is sealed already").arg(vault.path()));
    // The key comes from the master password that opened the vault, so no new password is asked
    // for here.
    if (!vault.session().sealFile(vault.MasterPassword()))
        return companion.fail(Companion::FileError,
                              QStringLiteral("could not seal the vault file \"%1\": %2; it is "
                                             "unchanged")
                                  .arg(vault.path(), vault.errorString()));
    companion.err() << "Sealed " << vault.path() << ": it opens only with its master password now."
                    << Qt::endl;
    return Companion::Ok;
}

} // namespace CompanionCommands

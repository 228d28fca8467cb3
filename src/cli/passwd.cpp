/*
 * Changes the vault's master password. After opening the vault, it reads the new password and
 * rejects it if VaultText names a problem with it. It then saves the vault under the new password
 * and turns each save result into a message and exit status.
 */
#include "cli/commands.h"
#include "cli/companion.h"
#include "vault/modglobals.h"
#include "vault/vault.h"
#include "vault/vaulttext.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace CompanionCommands {

void describePasswd(QCommandLineParser &parser)
{
    parser.addOption(Companion::passwordStdinOption());
    parser.setApplicationDescription(
        parser.applicationDescription()
        + u"\n\nAsks for the master password, then twice for the new one (with --password-stdin, "
          "the new one is the second line). The vault is written anew in one step: a legacy "
          "vault's first line becomes the new password, a sealed vault gets a new salt and key. "
          "The version before is kept in backups."_qs);
}

int passwd(Companion &companion, QCommandLineParser &parser)
{
    if (const int status = companion.open(parser, true); status != Companion::Ok)
        return status;
    QString password;
    int status = Companion::Ok;
    // On false, the status that readNewPassword set is returned as it is.
    if (!companion.readNewPassword(parser, u"master password"_qs, &password, &status))
        return status;
    // An empty text means the password is acceptable.
    if (const QString problem = VaultText::masterPasswordProblem(password); !problem.isEmpty())
        return companion.fail(Companion::Usage, problem);
    Vault &vault = companion.vault();
    switch (vault.changeMasterPassword(password)) {
    case Vault::SaveResult::Saved:
        companion.err() << "Changed the master password of " << vault.path() << "." << Qt::endl;
        return Companion::Ok;
    case Vault::SaveResult::Failed:
        return companion.fail(Companion::FileError,
                              modGlobals::FileFailureText(modGlobals::FileAction::Write,
                                                          vault.path(), vault.errorString(),
                                                          u"The master password is unchanged."_qs)
                                  .replace(u"\n\n"_qs, u" "_qs));
    case Vault::SaveResult::ChangedOutside:
        // This case falls through to the failure below, which also covers any result the switch
        // does not name.
        break;
    }
    return companion.fail(Companion::FileError,
                          QStringLiteral("the vault file \"%1\" was changed by another program "
                                         "while this command ran; nothing was written")
                              .arg(vault.path()));
}

} // namespace CompanionCommands

/*
 * Implements init, which gives a vault its master password. It refuses an existing file whose
 * first line cannot be read, or that already has a master password or is sealed. Otherwise it
 * makes the folder, takes the lock and gets the new password from standard input or by asking. It
 * checks the password, reads any entries already held without one, and writes the vault with the
 * password.
 */
#include "cli/commands.h"
#include "cli/companion.h"
#include "cli/terminal.h"
#include "vault/vault.h"
#include "vault/vaulttext.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>

namespace CompanionCommands {

int init(Companion &companion, QCommandLineParser &parser)
{
    Vault &vault = companion.vault();
    const QString path = vault.path();
    // Refused before anything is asked: a vault with a master password, sealed or not.
    if (QFileInfo::exists(path)
        && (!vault.readFirstLine() || !vault.MasterPassword().isEmpty() || vault.isSealed()))
        return companion.fail(Companion::Usage,
                              QStringLiteral("there is a %1vault at \"%2\" already; nothing was "
                                             "changed")
                                  .arg(vault.isSealed() ? u"sealed "_qs : QString(), path));
    if (!vault.session().ensureFolder())
        return companion.fail(Companion::FileError,
                              QStringLiteral("could not create the folder of \"%1\": %2")
                                  .arg(path, vault.errorString()));
    // Taken before the password is asked for and before the file is read, so the file read below
    // and the file written stay under this program's lock.
    if (const int status = companion.lock(); status != Companion::Ok)
        return status;
    QString password;
    int status = Companion::Ok;
    // With --password-stdin the first line is used as it stands, with no second entry to confirm
    // it. On failure, readNewPassword leaves the exit status in status.
    if (parser.isSet(u"password-stdin"_qs)) {
        if (!Terminal::readStandardInputLine(&password))
            return companion.fail(Companion::Usage, u"no master password on standard input"_qs);
    } else if (!companion.readNewPassword(parser, u"master password"_qs, &password, &status)) {
        return status;
    }
    // A non-empty problem means the password is rejected; this happens before the file is read or
    // written.
    if (const QString problem = VaultText::masterPasswordProblem(password); !problem.isEmpty())
        return companion.fail(Companion::Usage, problem);
    // Entries under an empty first line are kept, as the window program keeps them.
    if (QFileInfo::exists(path) && !vault.readWithoutPassword())
        return companion.fail(Companion::FileError,
                              QStringLiteral("could not read the vault file \"%1\": %2")
                                  .arg(path, vault.errorString()));
    // Any result other than Saved counts as a file error, with the vault's own error text.
    if (vault.createMasterPassword(password) != Vault::SaveResult::Saved)
        return companion.fail(Companion::FileError,
                              QStringLiteral("could not write the vault file \"%1\": %2")
                                  .arg(path, vault.errorString()));
    companion.err() << "Created the vault " << path << "." << Qt::endl;
    return Companion::Ok;
}

} // namespace CompanionCommands

/*
 * Replaces the vault's entries with those of a backup. The BACKUP argument is resolved to a file
 * and read with Vault::readOther, which asks for the backup's own master password if it needs one.
 * The backup's store then replaces the vault's entries.
 */
#include "cli/commands.h"
#include "cli/companion.h"
#include "vault/vault.h"
#include "vault/vaultbackups.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace CompanionCommands {

void describeRestore(QCommandLineParser &parser)
{
    parser.addOption(Companion::passwordStdinOption());
    parser.addPositionalArgument(u"BACKUP"_qs,
                                 u"A backup's file name as backups prints it, or a path."_qs);
    parser.setApplicationDescription(
        parser.applicationDescription()
        + u"\n\nThe vault's entries become the backup's, saved under the vault's master password; "
          "the version before is kept in backups too. A backup under another master password "
          "asks for it (with --password-stdin, the next line)."_qs);
}

int restore(Companion &companion, QCommandLineParser &parser)
{
    if (parser.positionalArguments().size() != 1)
        return companion.fail(Companion::Usage, u"restore needs the BACKUP to restore"_qs);
    if (const int status = companion.open(parser, true); status != Companion::Ok)
        return status;
    Vault &vault = companion.vault();
    QString path = parser.positionalArguments().first();
    // A bare name, such as one that backups prints, is looked up in the backups folder of the
    // vault's session. Anything containing a slash is used as a path.
    if (!path.contains(u'/'))
        path = QDir(VaultBackups(vault.session().folder()).folder()).filePath(path);
    if (!QFileInfo(path).isFile())
        return companion.fail(
            Companion::NotFound,
            QStringLiteral("there is no backup \"%1\"; backups lists them").arg(path));
    VaultRecords records;
    // The lambda reads the backup into records with whatever password readOther hands it.
    if (const int status = companion.readOther(
            parser, path,
            [&](const QString &password) { return vault.readOther(path, &records, password); });
        status != Companion::Ok)
        return status;
    // The entries are counted before the store is handed to replaceEntries, so the message below
    // can report the count.
    const qsizetype count = records.store.count();
    if (const int status = companion.replaceEntries(records.store); status != Companion::Ok)
        return status;
    companion.err() << "Restored " << Companion::counted(count, "entry", "entries") << " from "
                    << QFileInfo(path).fileName() << "." << Qt::endl;
    return Companion::Ok;
}

} // namespace CompanionCommands

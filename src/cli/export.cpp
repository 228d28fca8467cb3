/*
 * Implements the export command. It checks the FILE argument and --format before opening the
 * vault, and refuses a path that is the vault or a file kept beside it. It then turns all entries
 * into bytes in the chosen format, writes them with AtomicFile, and warns on standard error that
 * the file holds passwords in plain text. Each failure returns its own status.
 */
#include "cli/commands.h"
#include "cli/companion.h"
#include "exchange/exportfile.h"
#include "vault/atomicfile.h"
#include "vault/vault.h"

#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>

namespace CompanionCommands {

void describeExport(QCommandLineParser &parser)
{
    parser.addOption(Companion::passwordStdinOption());
    parser.addOption(Companion::formatOption(ExportFile::formatNames()));
    parser.addPositionalArgument(
        u"FILE"_qs,
        u"The file to write. csv: a header row with title, username, password, url and notes "
        "columns; keepass-xml: a KeePass 2 XML file, which KeePass and `keepassxc-cli import` "
        "read; keepassxc-csv and bitwarden-csv: the columns of those programs' own CSV "
        "files, in their order."_qs);
}

int exportFile(Companion &companion, QCommandLineParser &parser)
{
    if (parser.positionalArguments().size() != 1)
        return companion.fail(Companion::Usage, u"export needs the FILE to write"_qs);
    QString format;
    // The format is checked before the vault is opened, so a bad name fails first.
    if (const int status = companion.formatValue(parser, ExportFile::formatNames(), &format);
        status != Companion::Ok)
        return status;
    if (const int status = companion.open(parser, false); status != Companion::Ok)
        return status;
    const QString path = parser.positionalArguments().first();
    const Vault &vault = companion.vault();
    // Checked against the opened vault's path, so an export cannot overwrite the vault or its own
    // side files.
    if (ExportFile::isVaultFile(path, vault.path()))
        return companion.fail(Companion::Usage,
                              QStringLiteral("\"%1\" is the vault or a file Corvelle keeps beside "
                                             "it; export to a file elsewhere. Nothing was "
                                             "written.")
                                  .arg(path));
    QString reason;
    QByteArray bytes;
    // Conversion finishes before anything touches the disk, so a refused format or entry leaves
    // FILE as it was.
    if (!ExportFile::write(format, vault.entries(), &bytes, &reason))
        return companion.fail(Companion::Usage,
                              QStringLiteral("%1; nothing was written").arg(reason));
    if (!AtomicFile::write(path, bytes, &reason))
        return companion.fail(Companion::FileError,
                              QStringLiteral("could not write \"%1\": %2").arg(path, reason));
    // The count and warning go to standard error, keeping standard output free.
    companion.err() << "Exported " << Companion::counted(vault.count(), "entry", "entries")
                    << " to " << path
                    << ". Warning: the file holds your passwords in plain text; keep it where "
                       "only you can reach it, and delete it when you no longer need it."
                    << Qt::endl;
    return Companion::Ok;
}

} // namespace CompanionCommands

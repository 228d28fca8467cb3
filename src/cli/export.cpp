#include "cli/commands.h"
#include "cli/companion.h"
#include "exchange/exportfile.h"
#include "vault/atomicfile.h"
#include "vault/conflictcopies.h"
#include "vault/vault.h"
#include "vault/vaultbackups.h"
#include "vault/vaultlocation.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <sys/stat.h>

namespace {

// Whether writing the path would replace the vault or a file kept beside it. Compared by identity,
// so that no spelling of the path (a link, "..", another mount of the same folder) reaches them.
bool isManagedPath(const QString &path, const QString &vaultPath)
{
    const auto identity = [](const QString &file, struct stat *status) {
        return ::stat(QFile::encodeName(file).constData(), status) == 0;
    };
    const auto same = [](const struct stat &a, const struct stat &b) {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    };
    const QFileInfo target(AtomicFile::finalPath(path));
    struct stat written = {};
    struct stat vault = {};
    if (identity(target.absoluteFilePath(), &written) && identity(vaultPath, &vault)
        && same(written, vault))
        return true;
    struct stat folder = {};
    struct stat vaultFolder = {};
    struct stat backups = {};
    if (!identity(target.absolutePath(), &folder))
        return false;
    // The backups of the vault are the program's alone.
    if (identity(VaultBackups(QFileInfo(vaultPath).absolutePath()).folder(), &backups)
        && same(folder, backups))
        return true;
    if (!identity(QFileInfo(vaultPath).absolutePath(), &vaultFolder) || !same(folder, vaultFolder))
        return false;
    // In the vault's folder: the vault, its lock, conflict copies and unfinished saves.
    const QString name = target.fileName();
    const QString vaultName = vaultFileName();
    return name == vaultName || name.startsWith(vaultName + u'.')
        || name.startsWith(u'.' + vaultName + u'.') || ConflictCopies::isConflictCopy(name);
}

} // namespace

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
    if (const int status = companion.formatValue(parser, ExportFile::formatNames(), &format);
        status != Companion::Ok)
        return status;
    if (const int status = companion.open(parser, false); status != Companion::Ok)
        return status;
    const QString path = parser.positionalArguments().first();
    const Vault &vault = companion.vault();
    if (isManagedPath(path, vault.path()))
        return companion.fail(Companion::Usage,
                              QStringLiteral("\"%1\" is the vault or a file Corvelle keeps beside "
                                             "it; export to a file elsewhere. Nothing was "
                                             "written.")
                                  .arg(path));
    QString reason;
    QByteArray bytes;
    if (!ExportFile::write(format, vault.entries(), &bytes, &reason))
        return companion.fail(Companion::Usage,
                              QStringLiteral("%1; nothing was written").arg(reason));
    if (!AtomicFile::write(path, bytes, &reason))
        return companion.fail(Companion::FileError,
                              QStringLiteral("could not write \"%1\": %2").arg(path, reason));
    companion.err() << "Exported " << Companion::counted(vault.count(), "entry", "entries")
                    << " to " << path
                    << ". Warning: the file holds your passwords in plain text; keep it where "
                       "only you can reach it, and delete it when you no longer need it."
                    << Qt::endl;
    return Companion::Ok;
}

} // namespace CompanionCommands

/*
 * Turns entries into the bytes of an export format, and guards against an export path that would
 * overwrite the vault or the files kept beside it. write chooses the writer by format name.
 * isVaultFile compares files and folders by device and inode, so every path that leads to the same
 * file is caught.
 */
#include "exchange/exportfile.h"

#include "exchange/csvfile.h"
#include "exchange/keepassxml.h"
#include "vault/atomicfile.h"
#include "vault/conflictcopies.h"
#include "vault/vaultbackups.h"
#include "vault/vaultlocation.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace ExportFile {

QStringList formatNames()
{
    return { u"csv"_qs, u"keepass-xml"_qs, u"keepassxc-csv"_qs, u"bitwarden-csv"_qs };
}

QString suffix(const QString &format)
{
    return format == u"keepass-xml" ? u"xml"_qs : u"csv"_qs;
}

// Any unrecognised format name falls through to the program's own CSV; only the KeePass XML writer
// can fail.
bool write(const QString &format, const QList<Entry> &entries, QByteArray *bytes, QString *error)
{
    if (format == u"keepass-xml")
        return KeePassXml::write(entries, bytes, error);
    if (format == u"keepassxc-csv")
        *bytes = CsvFile::writeKeePassXc(entries);
    else if (format == u"bitwarden-csv")
        *bytes = CsvFile::writeBitwarden(entries);
    else
        *bytes = CsvFile::write(entries);
    return true;
}

bool isVaultFile(const QString &path, const QString &vaultPath)
{
    // stat follows symbolic links, so a link to the vault resolves to the vault itself.
    const auto identity = [](const QString &file, struct stat *status) {
        return ::stat(QFile::encodeName(file).constData(), status) == 0;
    };
    const auto same = [](const struct stat &a, const struct stat &b) {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    };
    // The target is checked in the form AtomicFile::finalPath gives it.
    const QFileInfo target(AtomicFile::finalPath(path));
    struct stat written = {};
    struct stat vault = {};
    // The target itself is the vault. When the target does not exist yet, stat fails and the
    // folder checks below decide.
    if (identity(target.absoluteFilePath(), &written) && identity(vaultPath, &vault)
        && same(written, vault))
        return true;
    struct stat folder = {};
    struct stat vaultFolder = {};
    struct stat backups = {};
    // An unreadable or missing target folder is treated as no vault folder.
    if (!identity(target.absolutePath(), &folder))
        return false;
    // The backups of the vault are the program's alone.
    if (identity(VaultBackups(QFileInfo(vaultPath).absolutePath()).folder(), &backups)
        && same(folder, backups))
        return true;
    // Outside the vault's folder and its backups folder, no name can collide.
    if (!identity(QFileInfo(vaultPath).absolutePath(), &vaultFolder) || !same(folder, vaultFolder))
        return false;
    // In the vault's folder: the vault, its lock, conflict copies and unfinished saves.
    const QString name = target.fileName();
    const QString vaultName = vaultFileName();
    // These are the vault's own name, names beginning with the vault's name and a dot, names
    // beginning with a dot, the vault's name and a dot, and any name that ConflictCopies
    // recognises.
    return name == vaultName || name.startsWith(vaultName + u'.')
        || name.startsWith(u'.' + vaultName + u'.') || ConflictCopies::isConflictCopy(name);
}

} // namespace ExportFile

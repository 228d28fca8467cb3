#pragma once

#include "vault/entry.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The entries in a file another keeper imports: Corvelle's own CSV, a KeePass 2 XML file, or the
// CSV column orders of KeePassXC and Bitwarden. Every one holds the passwords in plain text.
namespace ExportFile {

// "csv", "keepass-xml", "keepassxc-csv", "bitwarden-csv"; the first is the default.
QStringList formatNames();
// The file name's usual ending for the format: "csv" or "xml".
QString suffix(const QString &format);

// False, with the reason, when an entry cannot be written in the format.
bool write(const QString &format, const QList<Entry> &entries, QByteArray *bytes, QString *error);

// Whether writing the path would replace the vault or a file kept beside it (its lock, backups,
// conflict copies, unfinished saves). Compared by identity, so that no spelling of the path (a
// link, "..", another mount of the same folder) reaches them.
bool isVaultFile(const QString &path, const QString &vaultPath);

} // namespace ExportFile

#pragma once

#include <QString>
#include <QStringList>

// Copies of the vault that file-sync tools leave beside it when it was changed in two places at
// once: Syncthing's "data.sync-conflict-<date>-<time>-<id>.enc", Nextcloud's and ownCloud's
// "data (conflicted copy <date> <time>).enc", Dropbox's "data (<name>'s conflicted copy
// <date>).enc", and the "data.enc.conflict-<date>" that older versions of this program kept.
namespace ConflictCopies {

bool isConflictCopy(QStringView fileName);
// The conflict copies in the vault's folder, as paths, oldest first.
QStringList find(const QString &vaultFolder);
// Moves a merged copy into the backups folder under its own name.
bool putAway(const QString &copyPath, const QString &vaultFolder, QString *error);

} // namespace ConflictCopies

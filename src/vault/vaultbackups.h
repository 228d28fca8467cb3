#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The versions of the vault that saves replaced, kept in the folder "backups" beside it
// (owner-only) as data.enc.<yyyyMMdd-HHmmss>, from the time of the save, with -2, -3, ... for more
// in the same second. Kept are the newest ones and the newest of each recent day; the others are
// deleted after a save. Only files of exactly that name in that folder are ever deleted.
class VaultBackups
{
public:
    static constexpr int KeptNewest = 20;
    static constexpr int KeptDays = 30;
    // How many are kept from now on, in this program: the newest ones (at least 1), and the
    // newest of each of the last days that have one (0 for none).
    static void setKept(int newest, int days);
    static int keptNewest();
    static int keptDays();

    explicit VaultBackups(const QString &vaultFolder);

    QString folder() const { return m_folder; }

    // Keeps the vault file as it is now, before a save replaces it: a hard link where the file
    // system allows one (it costs nothing, and the save's rename leaves it the old version), a
    // copy where not. True when there was nothing to keep; false, with the reason, when the
    // backup could not be made. made is the backup's path, or empty.
    bool keep(const QString &vaultPath, const QDateTime &now, QString *made, QString *error);
    // Takes back the backup keep() made, for a save that did not happen after all.
    void discard(const QString &made);
    // Deletes the backups that are neither among the newest nor the newest of a recent day.
    void prune(const QDateTime &now);

    // The backups there are, newest first.
    QStringList names() const;
    // When the backup of that name was taken; invalid for a name that is not a backup's.
    static QDateTime timeOf(QStringView name);

private:
    QString m_folder;
    bool m_madeFolder = false;
};

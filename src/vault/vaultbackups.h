#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The versions of the vault that saves replaced, kept in the folder "backups" beside it
// (owner-only) as data.enc.<yyyyMMdd-HHmmss>, from the time of the save, with -2, -3, ... for more
// in the same second. Kept are the newest ones and the newest of each recent day; the others are
// deleted after a save. Only a folder of this user that no one else can reach is used: never one
// that is a link to somewhere else. Only files of exactly that name in that folder, and only ones
// that are vaults this user wrote, are ever deleted.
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

    // Whether the folder can take backups: made (owner-only) when it is missing; false, with the
    // reason, when it is a link, not a folder, or another user's.
    bool usableFolder(QString *problem);

    // The backups there are, newest first; none from a folder that is not usable.
    QStringList names() const;
    // When the backup of that name was taken; invalid for a name that is not a backup's.
    static QDateTime timeOf(QStringView name);
    // When the backup was taken, as far as is known: the time its name gives, or its file's
    // modification time when the name gives a time still to come (copied from a machine whose
    // clock was wrong, or named so on purpose), which would otherwise keep it for ever.
    QDateTime keptAt(const QString &name, const QDateTime &now) const;

private:
    // The folder as it is now: nothing when it is usable or missing, else why not. A folder of
    // this user's that others can reach is made owner-only first.
    QString folderProblem() const;
    QStringList namesBy(const QDateTime &now) const;

    QString m_folder;
    bool m_madeFolder = false;
};

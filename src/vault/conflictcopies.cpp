#include "vault/conflictcopies.h"

#include <QCoreApplication>

#include "vault/atomicfile.h"
#include "vault/vaultbackups.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace ConflictCopies {

bool isConflictCopy(QStringView fileName)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(?:data\.sync-conflict-\d{8}-\d{6}-[A-Za-z0-9]+\.enc)"
                       R"(|data \((?:[^()]+'s )?conflicted copy[^()]*\)\.enc)"
                       R"(|data\.enc\.conflict-\d{8}-\d{6}(?:-\d+)?)$)"));
    return pattern.match(fileName.toString()).hasMatch();
}

QStringList find(const QString &vaultFolder)
{
    QFileInfoList files = QDir(vaultFolder).entryInfoList(QDir::Files | QDir::NoSymLinks);
    std::stable_sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() < b.lastModified();
    });
    QStringList copies;
    for (const QFileInfo &file : files) {
        if (isConflictCopy(file.fileName()))
            copies.append(file.absoluteFilePath());
    }
    return copies;
}

bool putAway(const QString &copyPath, const QString &vaultFolder, QString *error)
{
    VaultBackups backups(vaultFolder);
    const QString folder = backups.folder();
    if (!backups.usableFolder(error))
        return false;
    const QString name = QFileInfo(copyPath).fileName();
    QString target = QDir(folder).filePath(name);
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = QDir(folder).filePath(name + u'-' + QString::number(n));
    if (std::rename(QFile::encodeName(copyPath).constData(), QFile::encodeName(target).constData())
        != 0) {
        *error = AtomicFile::reasonFor(errno);
        return false;
    }
    ::chmod(QFile::encodeName(target).constData(), 0600);
    return true;
}

} // namespace ConflictCopies

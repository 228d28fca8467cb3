#include "vault/conflictcopies.h"

#include <QCoreApplication>

#include "vault/atomicfile.h"
#include "vault/vaultbackups.h"
#include "vault/vaultlocation.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace ConflictCopies {

namespace {

// The names of the copies of the vault file named so: its stem and extension are those of the
// vault's own name, which every copy begins with.
QRegularExpression copyPattern(const QString &vault)
{
    const qsizetype dot = vault.lastIndexOf(u'.');
    const QString stem = QRegularExpression::escape(dot > 0 ? vault.first(dot) : vault);
    const QString extension = QRegularExpression::escape(dot > 0 ? vault.sliced(dot) : QString());
    return QRegularExpression(
        u"^(?:"_qs + stem + uR"(\.sync-conflict-\d{8}-\d{6}-[A-Za-z0-9]+)" + extension + u"|" + stem
        + uR"( \((?:[^()]+'s )?conflicted copy[^()]*\))" + extension + u"|"
        + QRegularExpression::escape(vault) + uR"(\.conflict-\d{8}-\d{6}(?:-\d+)?)$)");
}

} // namespace

bool isConflictCopy(QStringView fileName)
{
    // Named after the vault's file: "data.enc" has the stem "data" and the extension ".enc",
    // which Syncthing and Dropbox keep at the end of their copies' names. The pattern is made
    // once for the name, not for every file of a folder looked through.
    const QString vault = vaultFileName();
    const qsizetype dot = vault.lastIndexOf(u'.');
    if (!fileName.startsWith(dot > 0 ? QStringView(vault).first(dot) : QStringView(vault))
        || fileName == vault)
        return false;
    thread_local QString patternFor;
    thread_local QRegularExpression pattern;
    if (patternFor != vault || pattern.pattern().isEmpty()) {
        pattern = copyPattern(vault);
        patternFor = vault;
    }
    return pattern.match(fileName).hasMatch();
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

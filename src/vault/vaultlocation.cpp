/*
 * Keeps the vault chosen for this run in one variable that takeVaultChoice sets through
 * chooseVault and that the folder, name and path functions all read. With nothing chosen, the
 * folder is the program's own when a default-named vault file exists there, else the per-user data
 * folder, and the name is data.enc.
 */
#include "vault/vaultlocation.h"

#include "vault/programfolder.h"
#include "vault/vaultfile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The chosen vault, absolute; empty for the default one.
QString chosen;

} // namespace

void chooseVault(const QString &path)
{
    if (path.isEmpty()) {
        chosen.clear();
        return;
    }
    const QFileInfo file(path);
    // Made absolute now, so later changes of the working directory do not move the choice.
    chosen = file.isDir() ? QDir(file.absoluteFilePath()).filePath(VaultFile::FileName)
                          : file.absoluteFilePath();
}

bool takeVaultChoice(QStringList *arguments, QString *problem)
{
    const QString option = QStringLiteral("--vault");
    const QString given = arguments->value(1);
    QString path;
    if (given == option) {
        // "--vault" with no following argument, or an empty one, fails and leaves the arguments as
        // they were.
        if (arguments->size() < 3 || arguments->at(2).isEmpty()) {
            *problem = QStringLiteral("--vault needs the path of a vault file");
            return false;
        }
        path = arguments->at(2);
        arguments->remove(1, 2);
    } else if (given.startsWith(option + u'=')) {
        path = given.mid(option.size() + 1);
        // The option is removed before an empty path is refused.
        arguments->remove(1);
        if (path.isEmpty()) {
            *problem = QStringLiteral("--vault needs the path of a vault file");
            return false;
        }
    } else {
        // An unset variable gives an empty path, which chooseVault turns back into the default
        // vault.
        path = qEnvironmentVariable(VaultVariable);
    }
    chooseVault(path);
    return true;
}

QString vaultFolder()
{
    if (!chosen.isEmpty())
        return QFileInfo(chosen).absolutePath();
    const QString beside = programFolder();
    if (QFileInfo::exists(VaultFile(beside).path()))
        return beside;
    return userDataFolder();
}

QString vaultFileName()
{
    return chosen.isEmpty() ? QString(VaultFile::FileName) : QFileInfo(chosen).fileName();
}

QString vaultPath()
{
    return QDir(vaultFolder()).filePath(vaultFileName());
}

QString userDataFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Corvelle"));
}

#include "vault/vaultlocation.h"

#include "vault/programfolder.h"
#include "vault/vaultfile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString vaultFolder()
{
    const QString beside = programFolder();
    if (QFileInfo::exists(VaultFile(beside).path()))
        return beside;
    return userDataFolder();
}

QString userDataFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Corvelle"));
}

/*
 * Returns the executable's folder unless tests have set another one, which is kept in a file-local
 * string.
 */
#include "vault/programfolder.h"

#include <QCoreApplication>

namespace {

QString chosenFolder;

} // namespace

QString programFolder()
{
    return chosenFolder.isEmpty() ? QCoreApplication::applicationDirPath() : chosenFolder;
}

void setProgramFolder(const QString &folder)
{
    chosenFolder = folder;
}

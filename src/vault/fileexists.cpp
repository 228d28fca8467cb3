/*
 * Checks a path against the file system: an existing ordinary file, not hidden, whose name matches
 * the path's last part.
 */
#include "vault/fileexists.h"

#include <QFileInfo>

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden()
        && info.fileName().compare(FileTitleOf(path), Qt::CaseInsensitive) == 0;
}

QString FileTitleOf(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

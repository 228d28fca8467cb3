/*
 * Reads a path's identity with stat() alone; a failed stat gives the default, non-existing
 * identity.
 */
#include "vault/fileidentity.h"

#include <QFile>

#include <sys/stat.h>

FileIdentity FileIdentity::of(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    // Seconds and nanoseconds make one nanosecond count.
    return { true, status.st_dev, status.st_ino, status.st_size,
             qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec };
}

#pragma once

#include <QString>

#include <sys/types.h>

// A file as the system knows it, without reading it: which file it is and when it last changed.
// The same identity later means the file was not written meanwhile.
struct FileIdentity
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedNanoseconds = 0;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;

    static FileIdentity of(const QString &path);
};

#pragma once

#include <QByteArrayView>
#include <QString>

// Files written whole or not at all. The new bytes go to a temporary file beside the target,
// owner-only, which is flushed to the disk and then renamed over the target; the folder is synced
// after. A failure at any step removes the temporary file and leaves the target as it was.
//
// The temporary file carries a name that no person and no other program would give a file:
// ".<target's name>.corvelle-unfinished-save-" and sixteen random hex digits. Only a file of that
// exact shape is ever taken for the leftover of a save that was killed half-way.
namespace AtomicFile {

inline constexpr QLatin1StringView UnfinishedMark { ".corvelle-unfinished-save-" };

// Replaces the file at path (the file a symbolic link there points to, for a link) with data.
// False with the system's reason in error.
bool write(const QString &path, QByteArrayView data, QString *error);

// The file a chain of symbolic links at path ends at (path itself when it is no link): the file
// that write() replaces.
QString finalPath(const QString &path);

// Whether fileName is the temporary file of an unfinished save of a file named target.
bool isUnfinishedSave(QStringView fileName, QStringView target);

// The system's words for errno, or a plain sentence when it gave none.
QString reasonFor(int savedErrno);

} // namespace AtomicFile

#pragma once

#include <QString>

// True when the path names an existing ordinary file that is not hidden.
bool FileExists(const QString &path);

// The part of the path after its last '/' (the whole path when it has none).
QString FileTitleOf(const QString &path);

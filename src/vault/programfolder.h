#pragma once

#include <QString>

// The folder of the running program: data.enc and Help.rtf are looked for there.
QString programFolder();

// Points the program at another folder, for tests; an empty folder goes back to the real one.
void setProgramFolder(const QString &folder);

#pragma once

#include <QStringList>

class Companion;
class QCommandLineParser;

// The listing that ls prints and find narrows: the entries with their row numbers, as a table,
// tab-separated values or JSON, passwords hidden unless asked for. When finding, only the entries
// whose user name or location holds the one argument, in any letter case (the password too with
// --passwords).
int listEntries(Companion &companion, QCommandLineParser &parser, bool finding);

// The formats a listing is printed in (ls, find, backups): table, the default, tsv and json.
inline const QStringList ListFormats
    = { QStringLiteral("table"), QStringLiteral("tsv"), QStringLiteral("json") };

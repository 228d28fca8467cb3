#pragma once

#include "vault/entry.h"

#include <QList>
#include <QString>
#include <QStringList>

// Entries in the CSV layout that password managers read and write: a header row naming the
// columns, then one row per entry; fields are quoted as RFC 4180 says, and the text is UTF-8.
namespace CsvFile {

// The header this program writes.
QStringList header();
QByteArray write(const QList<Entry> &entries);

struct Row
{
    int line = 0; // where the row starts in the file, 1-based
    Entry entry;
    QString problem; // why the row cannot be taken, or empty
};

// Reads the rows under the header. The user name, the password and the URL (or, when there is no
// URL, the title) are taken by their column names, in any order and letter case; a row that lacks
// a user name or a password, or has text after a closing quote, is given a problem; a quote
// inside an unquoted field is a character of it. False, with the reason, when the file itself
// cannot be read as CSV (not UTF-8 text, no header with those columns, a quote never closed).
bool read(const QByteArray &data, QList<Row> *rows, QString *error);

} // namespace CsvFile

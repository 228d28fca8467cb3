#pragma once

#include "exchange/importbatch.h"
#include "vault/entry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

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
    // Not a login (a secure note, a card): the kind of item it is.
    std::optional<ImportBatch::Skipped> kind;
    QString title;
    QString group;
    QList<ImportBatch::Dropped> dropped; // the other columns the row has a value in
};

// Reads the rows under the header. The user name, the password and the URL (or, when there is no
// URL, the title) are taken by their column names, in any order and letter case; a row that lacks
// a user name or a password, or has text after a closing quote, is given a problem; a quote
// inside an unquoted field is a character of it. False, with the reason, when the file itself
// cannot be read as CSV (not UTF-8 text, no header with those columns, a quote never closed).
bool read(const QByteArray &data, QList<Row> *rows, QString *error);
// The same, as logins to import with an account of the rest. Rows whose type column says they
// are not logins (Bitwarden's "note" or "card", LastPass's secure notes) are skipped by kind.
bool read(const QByteArray &data, ImportBatch *batch, QString *error);

// The column orders other keepers read and write, so that their importers map every column
// without help.
QByteArray writeKeePassXc(const QList<Entry> &entries);
QByteArray writeBitwarden(const QList<Entry> &entries);
// The title other keepers show for an entry: its location's host, or the location.
QString titleOf(const Entry &entry);

} // namespace CsvFile

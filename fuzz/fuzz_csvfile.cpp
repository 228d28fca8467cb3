// The CSV reader on any bytes, and the round trip through it. Besides not crashing on any file,
// entries made from the input and written by export come back from import exactly: every field,
// every quote, comma and line end in it, and in the same order.

#include "exchange/csvfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "CSV round trip broken: %s\n", what);
    std::abort();
}

// Entries from the bytes: fields end at a zero byte, and a byte stands for the character with
// its number, so that quotes, commas and both line ends are common. An import refuses an entry
// without a user name or a password, so export only has such entries to write.
QList<Entry> entriesOf(QByteArrayView bytes)
{
    QList<Entry> entries;
    QStringList fields;
    QString field;
    for (const char byte : bytes) {
        if (byte != '\0') {
            field += QChar(char16_t(uchar(byte)));
            continue;
        }
        fields << field;
        field.clear();
        if (fields.size() == 3) {
            if (!fields[0].isEmpty() && !fields[1].isEmpty())
                entries.append({ fields[0], fields[1], fields[2] });
            fields.clear();
        }
    }
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<CsvFile::Row> rows;
    QString error;
    if (CsvFile::read(bytes, &rows, &error)) {
        for (const CsvFile::Row &row : std::as_const(rows)) {
            if (row.line < 2)
                fail("a row on the header's line");
        }
    } else if (error.isEmpty()) {
        fail("a refusal without a reason");
    }

    const QList<Entry> entries = entriesOf(bytes);
    if (!CsvFile::read(CsvFile::write(entries), &rows, &error))
        fail("export wrote a file import refuses");
    if (rows.size() != entries.size())
        fail("the number of entries");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!rows[i].problem.isEmpty())
            fail("an exported entry that cannot be imported");
        if (rows[i].entry.username != entries[i].username
            || rows[i].entry.password != entries[i].password
            || rows[i].entry.location != entries[i].location)
            fail("an entry's fields");
    }
    return 0;
}

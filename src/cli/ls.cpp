/*
 * Lists the vault's entries for ls and, through listEntries, for find. Rows are picked by
 * searching the store's raw field bytes, and only the rows shown are turned into output. JSON and
 * TSV are built as one string and written at the end. The table is instead encoded to UTF-8
 * straight from the store's Windows-1252 bytes into a buffer that is written out whenever it
 * passes 64 KiB. Row numbers in every format are one-based store positions, so a filtered listing
 * keeps each entry's own number.
 */
#include "cli/commands.h"
#include "cli/companion.h"
#include "cli/listing.h"
#include "vault/codepage1252.h"
#include "vault/foldedsearch.h"
#include "vault/vault.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>
#include <type_traits>
#include <vector>

namespace {

// A field in a tab-separated line: backslashes, tabs and line ends written as escapes.
QString tsvField(QString text)
{
    // Backslashes are doubled first, so the backslashes that the later escapes add are not doubled
    // again. For example, a tab becomes \t, while the two characters \t become \\t.
    return text.replace(u"\\"_qs, u"\\\\"_qs)
        .replace(u"\t"_qs, u"\\t"_qs)
        .replace(u"\n"_qs, u"\\n"_qs)
        .replace(u"\r"_qs, u"\\r"_qs);
}

} // namespace

namespace CompanionCommands {

void describeList(QCommandLineParser &parser)
{
    parser.addOption(Companion::passwordStdinOption());
    parser.addOption(QCommandLineOption(u"show-passwords"_qs, u"Show the passwords too."_qs));
    parser.addOption(Companion::formatOption(ListFormats));
}

int ls(Companion &companion, QCommandLineParser &parser)
{
    // Not finding, so every entry is shown and the status is Ok even for an empty vault.
    return listEntries(companion, parser, false);
}

} // namespace CompanionCommands

int listEntries(Companion &companion, QCommandLineParser &parser, bool finding)
{
    QString format;
    // The format is checked before the vault is opened, so a bad --format fails without asking for
    // the master password.
    if (const int status = companion.formatValue(parser, ListFormats, &format);
        status != Companion::Ok)
        return status;
    // find needs exactly one TEXT.
    if (finding && parser.positionalArguments().size() != 1)
        return companion.fail(Companion::Usage, u"find needs the TEXT to look for"_qs);
    if (const int status = companion.open(parser, false); status != Companion::Ok)
        return status;

    // Found in the store's bytes; strings are made only for the rows shown.
    const EntryStore &store = companion.vault().store();
    const bool passwords = parser.isSet(u"show-passwords"_qs);
    // As the window finds: passwords only when asked to look there.
    const bool inPasswords = finding && parser.isSet(u"passwords"_qs);
    // When not finding, the search is never consulted, because the filter below short-circuits on
    // !finding.
    const FoldedSearch search(parser.positionalArguments().value(0));
    const auto holds
        = [&](qsizetype row, int field) { return search.isIn(store.bytes(row, field)); };
    // The rows shown; entries are made of them only for the formats that need strings.
    std::vector<qsizetype> shown;
    for (qsizetype i = 0; i < store.count(); ++i) {
        // A row is kept if its user name or location holds the text; its password is searched only
        // with --passwords.
        if (!finding || holds(i, EntryStore::Username) || holds(i, EntryStore::Location)
            || (inPasswords && holds(i, EntryStore::Password)))
            shown.push_back(i);
    }
    // The fields in column order, with the password between user name and location when shown.
    const QList<int> fields = passwords
        ? QList<int> { EntryStore::Username, EntryStore::Password, EntryStore::Location }
        : QList<int> { EntryStore::Username, EntryStore::Location };

    QString output;
    if (format == u"json") {
        QJsonArray array;
        for (const qsizetype row : shown) {
            const Entry entry = store.entry(row);
            // One-based: store row 0 is listed as row 1, as in the table's # column.
            QJsonObject object { { u"row"_qs, int(row) + 1 },
                                 { u"username"_qs, entry.username },
                                 { u"location"_qs, entry.location } };
            if (passwords)
                object.insert(u"password"_qs, entry.password);
            array.append(object);
        }
        output = QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
    } else if (format == u"tsv") {
        output = passwords ? u"row\tusername\tpassword\tlocation\n"_qs
                           : u"row\tusername\tlocation\n"_qs;
        for (const qsizetype row : shown) {
            output += QString::number(row + 1);
            for (const int field : fields)
                output += u'\t' + tsvField(store.text(row, field));
            output += u'\n';
        }
    } else {
        // Columns as wide as their widest cell, up to 40 characters; the last one unpadded.
        const QStringList head = passwords
            ? QStringList { u"#"_qs, u"User name"_qs, u"Password"_qs, u"Location"_qs }
            : QStringList { u"#"_qs, u"User name"_qs, u"Location"_qs };
        QList<qsizetype> widths;
        for (const QString &title : head)
            widths.append(title.size());
        // Shown rows ascend, so the last one has the widest number. For example, a last shown row
        // of 1233 prints as 1234, making the column 4 wide against the heading's 1.
        widths[0]
            = std::max(widths[0], QString::number(shown.empty() ? 0 : shown.back() + 1).size());
        // A field's bytes are Windows-1252, one character each.
        for (const qsizetype row : shown) {
            // Stops one short, because the last column is unpadded and needs no width; widths[i +
            // 1] belongs to fields[i], since column 0 is #. Byte count equals character count for
            // Windows-1252, and cells wider than 40 still print in full but widen their column
            // only to 40.
            for (qsizetype i = 0; i + 1 < fields.size(); ++i)
                widths[i + 1] = std::max(
                    widths[i + 1], std::min<qsizetype>(store.bytes(row, fields[i]).size(), 40));
        }
        // Written as UTF-8 straight from the store's bytes into a buffer that goes out in pieces:
        // a long listing never sits in memory whole, and no string is made for a cell.
        QByteArray bytes;
        bytes.reserve(64 * 1024 + 4096);
        // Gives a UTF-16 unit for either a QChar (the headings) or a byte (store fields and row
        // digits), the byte going through the Windows-1252 table.
        const auto unit = [](auto character) -> char16_t {
            if constexpr (std::is_same_v<decltype(character), QChar>)
                return character.unicode();
            else
                return Codepage1252::toUnicodeValue(uchar(character));
        };
        const auto addCell = [&](auto cell, qsizetype column, bool last) {
            const qsizetype start = bytes.size();
            // Two spaces separate columns. A cell longer than its column gets no extra fill, only
            // those two spaces.
            const qsizetype padding
                = last ? 0 : std::max<qsizetype>(widths[column] - cell.size(), 0) + 2;
            // Worst case: each unit is at most 0xFFFF and needs at most three UTF-8 bytes. The
            // buffer is shrunk to what was really written below.
            bytes.resize(start + 3 * cell.size() + padding);
            char *out = bytes.data() + start;
            for (const auto character : cell) {
                const char16_t c = unit(character);
                // Line ends and tabs become spaces, so a cell cannot break the row or the columns.
                if (c == u'\n' || c == u'\r' || c == u'\t') {
                    *out++ = ' ';
                } else if (c < 0x80) {
                    *out++ = char(c);
                } else if (c < 0x800) {
                    *out++ = char(0xC0 | (c >> 6));
                    *out++ = char(0x80 | (c & 0x3F));
                } else {
                    *out++ = char(0xE0 | (c >> 12));
                    *out++ = char(0x80 | ((c >> 6) & 0x3F));
                    *out++ = char(0x80 | (c & 0x3F));
                }
            }
            out = std::fill_n(out, padding, ' ');
            bytes.resize(out - bytes.constData());
        };
        // Flushes anything already queued on the text stream, so it comes out ahead of the raw
        // bytes written through writeOut.
        companion.out().flush();
        for (qsizetype i = 0; i < head.size(); ++i)
            addCell(QStringView(head[i]), i, i + 1 == head.size());
        bytes += '\n';
        for (const qsizetype row : shown) {
            char number[24];
            // 24 bytes hold any long long in decimal.
            const int length = std::snprintf(number, sizeof number, "%lld", (long long)row + 1);
            addCell(QByteArrayView(number, length), 0, false);
            for (qsizetype i = 0; i < fields.size(); ++i)
                addCell(store.bytes(row, fields[i]), i + 1, i + 1 == fields.size());
            bytes += '\n';
            // Once past 64 KiB the buffer is written out and reused; the reserve above leaves room
            // for the row that crosses the mark.
            if (bytes.size() > 64 * 1024) {
                companion.writeOut(bytes);
                bytes.resize(0);
            }
        }
        companion.writeOut(bytes);
    }
    // output stays empty for the table format, so this writes only JSON or TSV.
    companion.out() << output;
    companion.flushOut();
    // Only find reports NotFound (exit 1), and only when no row matched.
    return finding && shown.empty() ? Companion::NotFound : Companion::Ok;
}

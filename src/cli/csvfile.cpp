/*
 * Turns vault entries into CSV bytes and reads CSV bytes back into rows, each with the file line
 * it began on and any reason it cannot be taken. Writing quotes only the fields that need it and
 * ends every row with CR LF. Reading first refuses UTF-16 or invalid UTF-8 and drops a leading
 * byte order mark. It then pulls one record at a time through nextRecord, which advances a shared
 * position and line counter. The header's columns are found by name, and every later record is
 * mapped through those column indexes.
 */
#include "cli/csvfile.h"

#include <QStringDecoder>

#include <optional>

namespace CsvFile {

namespace {

// Leaves a field bare unless it holds a comma, a quote, CR or LF; otherwise each quote is doubled
// and the whole is wrapped in quotes, so a"b becomes "a""b".
QString quoted(const QString &field)
{
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n')
        && !field.contains(u'\r'))
        return field;
    QString escaped = field;
    escaped.replace(u"\""_qs, u"\"\""_qs);
    return u'"' + escaped + u'"';
}

// One parsed line: its fields, and the first reason it is suspect; a record with a problem still
// carries all its fields.
struct Record
{
    QStringList fields;
    // Set only once, so it names the first bad field of the line.
    QString problem;
};

// One record from the position on; the position moves past its line end. A quote opens a quoted
// field only where the field begins; anywhere else it is a character of the field, as the common
// CSV readers take it. Text between a closing quote and the next comma has no meaning anyone can
// be sure of, so the row is refused rather than guessed at. Nothing when a quote is never closed.
std::optional<Record> nextRecord(const QString &text, qsizetype *position, int *line)
{
    Record record;
    QString field;
    // FieldStart: nothing read for this field yet; Plain: unquoted text; Quoted: inside quotes;
    // AfterQuote: the closing quote was just read.
    enum { FieldStart, Plain, Quoted, AfterQuote } state = FieldStart;
    qsizetype i = *position;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (state == Quoted) {
            // Inside quotes a doubled quote stands for one quote character; i is moved past the
            // second one so it is not taken as the closing quote.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                state = AfterQuote;
            } else {
                // Line breaks inside a quoted field stay in the field but still count toward the
                // line number: LF counts, and CR counts only when no LF follows, so CR LF counts
                // once.
                if (c == u'\n' || (c == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')))
                    ++*line;
                field += c;
            }
            continue;
        }
        // A comma ends the field in every state but Quoted, AfterQuote included.
        if (c == u',') {
            record.fields << field;
            field.clear();
            state = FieldStart;
        } else if (c == u'\r' || c == u'\n') {
            // CR LF is taken as one line end, and i is moved past it so the stored position starts
            // the next line.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            ++*line;
            ++i;
            break;
        } else if (state == FieldStart && c == u'"') {
            state = Quoted;
        } else {
            // Text after a closing quote is still kept in the field; fields are counted from 1, so
            // in a,"b"x the problem names field 2.
            if (state == AfterQuote && record.problem.isEmpty())
                record.problem = QStringLiteral("field %1 has text after its closing quote")
                                     .arg(record.fields.size() + 1);
            if (state == FieldStart)
                state = Plain;
            field += c;
        }
    }
    // The end of the text came inside quotes; the position is left where it was, though the line
    // counter has already moved past any breaks inside the quote.
    if (state == Quoted)
        return std::nullopt;
    // The last field is added even when empty, so a blank line yields one empty field and a,b,
    // yields three.
    record.fields << field;
    *position = i;
    return record;
}

// Why the bytes cannot be read as UTF-8 text, or nothing.
QString encodingProblem(const QByteArray &data)
{
    // UTF-16 is caught by either byte order mark, or by a zero in exactly one of the first two
    // bytes, as an ASCII character stored in UTF-16 has.
    if (data.startsWith("\xff\xfe") || data.startsWith("\xfe\xff")
        || (data.size() >= 2 && (data[0] == '\0') != (data[1] == '\0')))
        return u"the file is in UTF-16; save it as UTF-8 and import it again"_qs;
    // The decoded text is thrown away; decoding runs only so hasError can tell whether any byte
    // sequence is invalid UTF-8.
    QStringDecoder decoder(QStringDecoder::Utf8);
    [[maybe_unused]] const QString text = decoder(data);
    if (decoder.hasError())
        return u"the file is not UTF-8 text; save it as UTF-8 and import it again"_qs;
    return {};
}

// Names are tried in the order given, so an earlier name wins even when a later one stands further
// left in the header; header cells are trimmed and compared ignoring case. -1 when none matches.
int columnOf(const QStringList &header, std::initializer_list<const char16_t *> names)
{
    for (const char16_t *name : names) {
        for (qsizetype i = 0; i < header.size(); ++i) {
            if (header[i].trimmed().compare(QStringView(name), Qt::CaseInsensitive) == 0)
                return int(i);
        }
    }
    return -1;
}

} // namespace

QStringList header()
{
    // The order here must match the order of the fields built in write.
    return { u"title"_qs, u"username"_qs, u"password"_qs, u"url"_qs, u"notes"_qs };
}

QByteArray write(const QList<Entry> &entries)
{
    QString text = header().join(u',') + u"\r\n";
    for (const Entry &entry : entries) {
        // Both the title and url columns get the entry's location and notes stays empty; read
        // takes the title back into the location only when the url is empty.
        const QStringList fields = { quoted(entry.location), quoted(entry.username),
                                     quoted(entry.password), quoted(entry.location), QString() };
        text += fields.join(u',') + u"\r\n";
    }
    return text.toUtf8();
}

bool read(const QByteArray &data, QList<Row> *rows, QString *error)
{
    // error is overwritten even on success, with the empty string encodingProblem returns.
    if (*error = encodingProblem(data); !error->isEmpty())
        return false;
    QString text = QString::fromUtf8(data);
    // A UTF-8 byte order mark decodes to U+FEFF; left in place it would become part of the first
    // header name and stop it matching.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    qsizetype position = 0;
    int line = 1;
    // line starts at 1 and nextRecord advances it, so after the header it holds the line of the
    // first data row.
    const std::optional<Record> head = nextRecord(text, &position, &line);
    if (!head) {
        *error = u"the header row has an open quote"_qs;
        return false;
    }
    if (!head->problem.isEmpty()) {
        *error = u"the header row: "_qs + head->problem;
        return false;
    }
    const QStringList &columns = head->fields;
    const int username
        = columnOf(columns, { u"username", u"user name", u"login", u"login_username", u"user" });
    const int password = columnOf(columns, { u"password", u"login_password" });
    const int url = columnOf(columns, { u"url", u"uri", u"login_uri", u"website", u"location" });
    const int title = columnOf(columns, { u"title", u"name" });
    // A file needs user name and password columns, plus at least one of URL and title.
    if (username < 0 || password < 0 || (url < 0 && title < 0)) {
        *error = u"the header row must name a user name, a password, and a URL or a title "
                 "column"_qs;
        return false;
    }
    // rows is cleared only once the encoding and header have passed, so a file refused for those
    // leaves the caller's list as it was.
    rows->clear();
    while (position < text.size()) {
        // Kept before the read, since a quoted field can carry the record over several lines.
        const int start = line;
        const std::optional<Record> record = nextRecord(text, &position, &line);
        if (!record) {
            *error = QStringLiteral("line %1: a quoted field is never closed").arg(start);
            return false;
        }
        const QStringList &fields = record->fields;
        // A blank line parses as one empty field with no problem and is skipped, not reported.
        if (fields.size() == 1 && fields.first().isEmpty() && record->problem.isEmpty())
            continue;
        Row row;
        row.line = start;
        // value gives an empty string for an index past the row's end, so a short row yields empty
        // fields rather than failing.
        row.entry.username = fields.value(username);
        row.entry.password = fields.value(password);
        row.entry.location = url >= 0 ? fields.value(url) : QString();
        // The title fills the location only when there is no URL column or this row's URL is
        // empty.
        if (row.entry.location.isEmpty() && title >= 0)
            row.entry.location = fields.value(title);
        // One problem per row, chosen in this order: a quoting problem, then an empty user name,
        // then an empty password.
        if (!record->problem.isEmpty())
            row.problem = record->problem;
        else if (row.entry.username.isEmpty())
            row.problem = u"the user name is empty"_qs;
        else if (row.entry.password.isEmpty())
            row.problem = u"the password is empty"_qs;
        rows->append(row);
    }
    return true;
}

} // namespace CsvFile

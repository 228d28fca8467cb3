/*
 * Reads and writes the CSV files that password managers exchange. To read, the bytes are checked
 * for UTF-8 with encodingProblem, and any byte-order mark is stripped. nextRecord then splits the
 * header, and columnOf finds the wanted columns by name. Each later record becomes a Row that
 * carries its kind, its dropped columns, its group and its problem. The ImportBatch form of read
 * passes those rows on as logins and tallies. To write, the three writers differ only in header
 * and field order; each hands rows() a mapping from an Entry to its fields.
 */
#include "exchange/csvfile.h"

#include "vault/websitematch.h"

#include <QStringDecoder>

#include <functional>

#include <optional>

namespace CsvFile {

namespace {

// A field is wrapped in quotes only when it holds a comma, a quote, CR or LF, and its inner quotes
// are doubled; for example, a"b becomes "a""b".
QString quoted(const QString &field)
{
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n')
        && !field.contains(u'\r'))
        return field;
    QString escaped = field;
    escaped.replace(u"\""_qs, u"\"\""_qs);
    return u'"' + escaped + u'"';
}

// One parsed line of CSV; problem keeps only the first flaw found and is empty when there is none.
struct Record
{
    QStringList fields;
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
    // FieldStart means no character of the field has been read yet; AfterQuote means the field's
    // closing quote has just been read.
    enum { FieldStart, Plain, Quoted, AfterQuote } state = FieldStart;
    qsizetype i = *position;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (state == Quoted) {
            // Two quotes in a row inside a quoted field stand for one quote, and the second is
            // skipped.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                state = AfterQuote;
            } else {
                // Line breaks inside a quoted field still advance the line count, so later rows
                // report true line numbers; CR followed by LF is counted once, at the LF.
                if (c == u'\n' || (c == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')))
                    ++*line;
                field += c;
            }
            continue;
        }
        // A comma ends the field in every state outside quotes, including right after a closing
        // quote.
        if (c == u',') {
            record.fields << field;
            field.clear();
            state = FieldStart;
        } else if (c == u'\r' || c == u'\n') {
            // CRLF is consumed as one line end, and the extra ++i leaves the position just past
            // it.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            ++*line;
            ++i;
            break;
        } else if (state == FieldStart && c == u'"') {
            state = Quoted;
        } else {
            // Only the first stray text is reported, and the field is numbered from 1. For
            // example, "ab"c,d reports field 1.
            if (state == AfterQuote && record.problem.isEmpty())
                record.problem = QStringLiteral("field %1 has text after its closing quote")
                                     .arg(record.fields.size() + 1);
            if (state == FieldStart)
                state = Plain;
            field += c;
        }
    }
    // The text ran out while a quoted field was still open.
    if (state == Quoted)
        return std::nullopt;
    // The last field is always appended, so an empty line gives one empty field and "a," gives two
    // fields.
    record.fields << field;
    *position = i;
    return record;
}

// Why the bytes cannot be read as UTF-8 text, or nothing.
QString encodingProblem(const QByteArray &data)
{
    // A UTF-16 byte-order mark in either order is caught. So is text where exactly one of the
    // first two bytes is zero, which is the pattern of ASCII text stored as UTF-16 without a mark.
    if (data.startsWith("\xff\xfe") || data.startsWith("\xfe\xff")
        || (data.size() >= 2 && (data[0] == '\0') != (data[1] == '\0')))
        return u"the file is in UTF-16; save it as UTF-8 and import it again"_qs;
    // The whole input is decoded only to learn whether any sequence is invalid; the decoded text
    // itself is discarded.
    QStringDecoder decoder(QStringDecoder::Utf8);
    [[maybe_unused]] const QString text = decoder(data);
    if (decoder.hasError())
        return u"the file is not UTF-8 text; save it as UTF-8 and import it again"_qs;
    return {};
}

// The names are tried in priority order, and the first name that matches any column wins,
// regardless of column position; the comparison trims and ignores case. For example, the header
// Name,Title with the names {title, name} gives 1. The result is -1 when no name matches.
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

// What a row is, by its type column (Bitwarden: login, note, card, identity) or LastPass's mark
// for a secure note; nothing for a login.
std::optional<ImportBatch::Skipped> itemKind(const QString &type, const QString &location)
{
    using Skipped = ImportBatch::Skipped;
    // Type names are compared trimmed and lower-cased, so " Card " counts as a card.
    const QString kind = type.trimmed().toLower();
    if (location == u"http://sn")
        return Skipped::SecureNote;
    // An empty or missing type column means a login.
    if (kind.isEmpty() || kind == u"login" || kind == u"password")
        return std::nullopt;
    if (kind == u"note" || kind == u"securenote" || kind == u"secure note")
        return Skipped::SecureNote;
    if (kind == u"card" || kind == u"credit card")
        return Skipped::Card;
    if (kind == u"identity")
        return Skipped::Identity;
    if (kind == u"sshkey" || kind == u"ssh key")
        return Skipped::SshKey;
    // Any other type name is counted as some other item rather than taken as a login.
    return Skipped::OtherItem;
}

// The header is joined as given and is not quoted. Each entry's fields are quoted, every line ends
// in CRLF, and the result is UTF-8 with no byte-order mark.
QByteArray rows(const QStringList &head, const QList<Entry> &entries,
                const std::function<QStringList(const Entry &)> &fields)
{
    QString text = head.join(u',') + u"\r\n";
    for (const Entry &entry : entries) {
        QStringList line = fields(entry);
        for (QString &field : line)
            field = quoted(field);
        text += line.join(u',') + u"\r\n";
    }
    return text.toUtf8();
}

} // namespace

QString titleOf(const Entry &entry)
{
    // The location is parsed against the system's public suffix list; when it does not parse as a
    // web address, the raw location is the title.
    const std::optional<WebAddress> address
        = WebAddress::fromLocation(entry.location, PublicSuffixList::system());
    return address ? address->shownHost() : entry.location;
}

QStringList header()
{
    return { u"title"_qs, u"username"_qs, u"password"_qs, u"url"_qs, u"notes"_qs };
}

QByteArray write(const QList<Entry> &entries)
{
    // The location fills both the title and the url columns, and notes are always empty.
    return rows(header(), entries, [](const Entry &entry) {
        return QStringList { entry.location, entry.username, entry.password, entry.location,
                             QString() };
    });
}

QByteArray writeKeePassXc(const QList<Entry> &entries)
{
    const QStringList head
        = { u"Group"_qs, u"Title"_qs, u"Username"_qs, u"Password"_qs,      u"URL"_qs,
            u"Notes"_qs, u"TOTP"_qs,  u"Icon"_qs,     u"Last Modified"_qs, u"Created"_qs };
    // The header names are quoted here because rows() does not quote the header.
    QStringList quotedHead;
    for (const QString &column : head)
        quotedHead << u'"' + column + u'"';
    // Only Title, Username, Password and URL get values; every other column is written empty.
    return rows(quotedHead, entries, [](const Entry &entry) {
        return QStringList { QString(),      titleOf(entry), entry.username, entry.password,
                             entry.location, QString(),      QString(),      QString(),
                             QString(),      QString() };
    });
}

QByteArray writeBitwarden(const QList<Entry> &entries)
{
    const QStringList head
        = { u"folder"_qs,         u"favorite"_qs,       u"type"_qs,      u"name"_qs,
            u"notes"_qs,          u"fields"_qs,         u"reprompt"_qs,  u"login_uri"_qs,
            u"login_username"_qs, u"login_password"_qs, u"login_totp"_qs };
    // Every row is written as type login, with reprompt set to 0.
    return rows(head, entries, [](const Entry &entry) {
        return QStringList { QString(),      QString(),      u"login"_qs, titleOf(entry),
                             QString(),      QString(),      u"0"_qs,     entry.location,
                             entry.username, entry.password, QString() };
    });
}

bool read(const QByteArray &data, ImportBatch *batch, QString *error)
{
    QList<Row> rows;
    if (!read(data, &rows, error))
        return false;
    // Rows with a non-login kind only add to the skipped tally. The other rows become logins and
    // keep their line and problem, so a bad row can still be named later.
    for (const Row &row : std::as_const(rows)) {
        if (row.kind) {
            batch->skip(*row.kind);
            continue;
        }
        ImportedLogin login;
        login.line = row.line;
        login.entry = row.entry;
        login.problem = row.problem;
        batch->logins.append(login);
        // A title counts as dropped only when it is non-empty and differs from the location;
        // distinct groups are counted once each.
        batch->dropTitle(row.title, row.entry.location);
        for (const ImportBatch::Dropped field : row.dropped)
            batch->drop(field);
        batch->dropGroup(row.group);
    }
    return true;
}

bool read(const QByteArray &data, QList<Row> *rows, QString *error)
{
    // The encoding is checked first, so a UTF-16 file is refused with its own reason and is never
    // misparsed.
    if (*error = encodingProblem(data); !error->isEmpty())
        return false;
    QString text = QString::fromUtf8(data);
    // The byte-order mark is removed after decoding; otherwise the first header name would not
    // match any column.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    qsizetype position = 0;
    int line = 1;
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
    // Each column is found by its first matching alias, so one reader covers the header names of
    // several managers.
    const int username
        = columnOf(columns, { u"username", u"user name", u"login", u"login_username", u"user" });
    const int password = columnOf(columns, { u"password", u"login_password" });
    const int url = columnOf(columns, { u"url", u"uri", u"login_uri", u"website", u"location" });
    const int title = columnOf(columns, { u"title", u"name" });
    const int type = columnOf(columns, { u"type" });
    const int notes = columnOf(columns, { u"notes", u"extra", u"note", u"comments" });
    const int totp
        = columnOf(columns, { u"totp", u"login_totp", u"otpauth", u"otp", u"one-time password" });
    const int fields = columnOf(columns, { u"fields" });
    const int group = columnOf(columns, { u"group" });
    const int folder = columnOf(columns, { u"folder", u"grouping" });
    // A title can stand in for a missing URL column, but a user name and a password column must
    // both be present.
    if (username < 0 || password < 0 || (url < 0 && title < 0)) {
        *error = u"the header row must name a user name, a password, and a URL or a title "
                 "column"_qs;
        return false;
    }
    rows->clear();
    while (position < text.size()) {
        // The start line is captured before nextRecord advances the count, so a record spanning
        // lines reports the line where it begins.
        const int start = line;
        const std::optional<Record> record = nextRecord(text, &position, &line);
        if (!record) {
            *error = QStringLiteral("line %1: a quoted field is never closed").arg(start);
            return false;
        }
        const QStringList &values = record->fields;
        // Blank lines are skipped, but a line with a quote flaw is kept so that its problem is
        // shown.
        if (values.size() == 1 && values.first().isEmpty() && record->problem.isEmpty())
            continue;
        Row row;
        row.line = start;
        // values.value gives an empty string for a missing index, so a short row yields empty
        // fields instead of reading out of range.
        row.entry.username = values.value(username);
        row.entry.password = values.value(password);
        row.entry.location = url >= 0 ? values.value(url) : QString();
        row.title = title >= 0 ? values.value(title) : QString();
        // An empty URL falls back to the title, and itemKind and the duplicate key then see that
        // title as the location.
        if (row.entry.location.isEmpty())
            row.entry.location = row.title;
        row.kind = itemKind(type >= 0 ? values.value(type) : QString(), row.entry.location);
        // A column counts as present for a row only when it exists and the row has text in it.
        const auto has = [&](int column) { return column >= 0 && !values.value(column).isEmpty(); };
        if (has(notes))
            row.dropped << ImportBatch::Dropped::Notes;
        if (has(totp))
            row.dropped << ImportBatch::Dropped::OneTimePassword;
        if (has(fields))
            row.dropped << ImportBatch::Dropped::CustomField;
        // A KeePassXC group path begins with the database's root group, which is no folder.
        if (has(group))
            row.group = values.value(group).section(u'/', 1);
        else if (has(folder))
            row.group = values.value(folder);
        // The order of checks decides which problem is kept. A quote flaw wins. Non-login kinds
        // get no problem because they are skipped anyway. Otherwise an empty user name is reported
        // before an empty password.
        if (!record->problem.isEmpty())
            row.problem = record->problem;
        else if (row.kind)
            ;
        else if (row.entry.username.isEmpty())
            row.problem = u"the user name is empty"_qs;
        else if (row.entry.password.isEmpty())
            row.problem = u"the password is empty"_qs;
        // Rows with a problem are still appended, so the caller can list them rather than lose
        // them silently.
        rows->append(row);
    }
    return true;
}

} // namespace CsvFile

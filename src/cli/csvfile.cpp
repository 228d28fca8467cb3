#include "cli/csvfile.h"

#include <optional>

namespace CsvFile {

namespace {

QString quoted(const QString &field)
{
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n')
        && !field.contains(u'\r'))
        return field;
    QString escaped = field;
    escaped.replace(u"\""_qs, u"\"\""_qs);
    return u'"' + escaped + u'"';
}

// One record's fields, from the position on; the position moves past its line end.
std::optional<QStringList> nextRecord(const QString &text, qsizetype *position, int *line)
{
    QStringList fields;
    QString field;
    bool inQuotes = false;
    qsizetype i = *position;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                if (c == u'\n')
                    ++*line;
                field += c;
            }
        } else if (c == u'"') {
            inQuotes = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            ++*line;
            ++i;
            break;
        } else {
            field += c;
        }
    }
    if (inQuotes)
        return std::nullopt;
    fields << field;
    *position = i;
    return fields;
}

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
    return { u"title"_qs, u"username"_qs, u"password"_qs, u"url"_qs, u"notes"_qs };
}

QByteArray write(const QList<Entry> &entries)
{
    QString text = header().join(u',') + u"\r\n";
    for (const Entry &entry : entries) {
        const QStringList fields = { quoted(entry.location), quoted(entry.username),
                                     quoted(entry.password), quoted(entry.location), QString() };
        text += fields.join(u',') + u"\r\n";
    }
    return text.toUtf8();
}

bool read(const QByteArray &data, QList<Row> *rows, QString *error)
{
    QString text = QString::fromUtf8(data);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    qsizetype position = 0;
    int line = 1;
    const std::optional<QStringList> head = nextRecord(text, &position, &line);
    if (!head) {
        *error = u"the header row has an open quote"_qs;
        return false;
    }
    const int username
        = columnOf(*head, { u"username", u"user name", u"login", u"login_username", u"user" });
    const int password = columnOf(*head, { u"password", u"login_password" });
    const int url = columnOf(*head, { u"url", u"uri", u"login_uri", u"website", u"location" });
    const int title = columnOf(*head, { u"title", u"name" });
    if (username < 0 || password < 0 || (url < 0 && title < 0)) {
        *error = u"the header row must name a user name, a password, and a URL or a title "
                 "column"_qs;
        return false;
    }
    rows->clear();
    while (position < text.size()) {
        const int start = line;
        const std::optional<QStringList> fields = nextRecord(text, &position, &line);
        if (!fields) {
            *error = QStringLiteral("line %1: a quoted field is never closed").arg(start);
            return false;
        }
        if (fields->size() == 1 && fields->first().isEmpty())
            continue;
        Row row;
        row.line = start;
        row.entry.username = fields->value(username);
        row.entry.password = fields->value(password);
        row.entry.location = url >= 0 ? fields->value(url) : QString();
        if (row.entry.location.isEmpty() && title >= 0)
            row.entry.location = fields->value(title);
        if (row.entry.username.isEmpty())
            row.problem = u"the user name is empty"_qs;
        else if (row.entry.password.isEmpty())
            row.problem = u"the password is empty"_qs;
        rows->append(row);
    }
    return true;
}

} // namespace CsvFile

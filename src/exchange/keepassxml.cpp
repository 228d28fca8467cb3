/*
 * Turns a password database's XML into logins for an ImportBatch, and writes logins back out as
 * such XML. Reader walks the document once with a streaming parser. Meta gives the recycle bin,
 * and Root's nested groups are kept on a stack whose top says whether the entries below it are
 * deleted. Each entry's strings are either taken as the five standard fields or counted as
 * dropped. All protected values share one ProtectedStream, so every one of them must be unhidden
 * in document order, including those inside parts that are skipped; secret strings are wiped once
 * they have been passed on.
 */
#include "exchange/keepassxml.h"

#include "exchange/csvfile.h"
#include "exchange/kdbxfile.h"
#include "vault/wipe.h"

#include <QHash>
#include <QList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <sodium.h>

namespace KeePassXml {

namespace {

struct Group
{
    QString uuid;
    QString name;
    bool deleted = false; // the recycle bin, or a group inside it
};

struct Fields
{
    QList<QPair<QString, QString>> strings;
    // The number of Binary elements in the entry; their content is skipped, and only this count is
    // reported as dropped attachments.
    int attachments = 0;
};

// Custom string keys that carry one-time password settings; an entry with any of them non-empty is
// reported once as having a one-time password.
bool isOneTimePassword(const QString &key)
{
    return key == u"otp" || key == u"TOTP Seed" || key == u"TOTP Settings"
        || key.startsWith(u"TimeOtp-") || key.startsWith(u"HmacOtp-");
}

// Keys of additional URLs, such as KP2A_URL_1 or URL_2; each non-empty one counts as one dropped
// extra URL.
bool isExtraUrl(const QString &key)
{
    return key.startsWith(u"KP2A_URL") || key.startsWith(u"URL_");
}

class Reader
{
public:
    Reader(const QByteArray &xml, ProtectedStream *stream, ImportBatch *batch)
        : m_xml(xml)
        , m_stream(stream)
        , m_batch(batch)
    { }

    bool read(QString *error)
    {
        // The first start element must be the root KeePassFile; otherwise nothing is read and
        // nothing reaches the batch.
        if (!m_xml.readNextStartElement() || m_xml.name() != u"KeePassFile") {
            *error = u"it is not a KeePass XML file"_qs;
            return false;
        }
        // Groups are compared with the recycle bin UUID read from Meta, and children are read in
        // document order, so a group is only marked deleted if Meta came before Root.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"Meta")
                meta();
            else if (m_xml.name() == u"Root")
                root();
            else
                m_xml.skipCurrentElement();
        }
        // A parse error ends every readNextStartElement loop early, so it is checked once here;
        // logins already added to the batch stay there.
        if (m_xml.hasError()) {
            *error = QStringLiteral("its XML is damaged at line %1: %2")
                         .arg(m_xml.lineNumber())
                         .arg(m_xml.errorString());
            return false;
        }
        return true;
    }

private:
    // A value, unhidden when the database protects it. Every protected value is read in order,
    // also those of skipped parts, so that the stream stays in step.
    QString value()
    {
        // The Protected attribute sits on the Value element itself, so it is read before
        // readElementText moves past the start tag.
        const bool hidden = m_xml.attributes().value(u"Protected"_qs) == u"True";
        const QString text = m_xml.readElementText();
        // With no stream (an export), the text is returned as written.
        if (!hidden || !m_stream)
            return text;
        // Protected text is the base64 of the XORed bytes; apply uses as many key-stream bytes as
        // the decoded length, so a 12-byte password moves the stream on by 12.
        QByteArray bytes = m_stream->apply(QByteArray::fromBase64(text.toLatin1()));
        QString plain = QString::fromUtf8(bytes);
        // The UTF-8 bytes are wiped; only the returned QString copy survives.
        wipe(bytes);
        return plain;
    }

    void meta()
    {
        while (m_xml.readNextStartElement()) {
            // RecycleBinEnabled defaults to true, and any text other than False keeps it enabled.
            if (m_xml.name() == u"RecycleBinUUID")
                m_recycleBin = m_xml.readElementText();
            else if (m_xml.name() == u"RecycleBinEnabled")
                m_recycleBinEnabled = m_xml.readElementText() != u"False";
            else
                skipKeepingStream();
        }
    }

    void root()
    {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"Group")
                group();
            else
                skipKeepingStream();
        }
    }

    void group()
    {
        Group current;
        // A group starts deleted when its parent is, so everything below the recycle bin inherits
        // the mark; the root has no parent and starts not deleted.
        current.deleted = !m_groups.isEmpty() && m_groups.last().deleted;
        m_groups.append(current);
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == u"UUID") {
                m_groups.last().uuid = m_xml.readElementText();
                // The size check keeps the root from being marked, even if its UUID matches, since
                // that would mark every entry deleted.
                if (m_recycleBinEnabled && m_groups.last().uuid == m_recycleBin
                    && m_groups.size() > 1)
                    m_groups.last().deleted = true;
            } else if (name == u"Name") {
                m_groups.last().name = m_xml.readElementText();
            } else if (name == u"Group") {
                // A child group pushes its own level; once it pops, entries later in this group
                // see this level as last() again.
                group();
            } else if (name == u"Entry") {
                entry();
            } else {
                skipKeepingStream();
            }
        }
        // Pops this level so that the parent is last() again; the loop only ends at this element's
        // end tag, so every push is matched by this pop.
        m_groups.removeLast();
    }

    // history is true for entries inside History; a History nested in one of them is skipped,
    // which still keeps the stream in step.
    Fields entryFields(bool history)
    {
        Fields fields;
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == u"String") {
                QString key;
                QString text;
                while (m_xml.readNextStartElement()) {
                    if (m_xml.name() == u"Key")
                        key = m_xml.readElementText();
                    else if (m_xml.name() == u"Value")
                        text = value();
                    else
                        skipKeepingStream();
                }
                // Order and duplicates are kept, and a String with no Key element is kept with an
                // empty key.
                fields.strings.append({ key, text });
            } else if (name == u"Binary") {
                ++fields.attachments;
                skipKeepingStream();
            } else if (name == u"History" && !history) {
                while (m_xml.readNextStartElement()) {
                    if (m_xml.name() == u"Entry") {
                        // Old versions are read in full only so that their protected values use up
                        // the stream; their strings are wiped, and nothing from them is added or
                        // counted.
                        Fields old = entryFields(true);
                        for (auto &pair : old.strings)
                            wipe(pair.second);
                    } else {
                        skipKeepingStream();
                    }
                }
            } else {
                skipKeepingStream();
            }
        }
        return fields;
    }

    void entry()
    {
        Fields fields = entryFields(false);
        // Entries in the recycle bin, or in any group under it, are counted as skipped; their
        // fields were still read, so the stream stays in step.
        if (m_groups.last().deleted) {
            m_batch->skip(ImportBatch::Skipped::Deleted);
            for (auto &pair : fields.strings)
                wipe(pair.second);
            return;
        }
        QHash<QString, QString> standard;
        bool oneTimePassword = false;
        // A repeated standard key overwrites the earlier one, so the last one wins; empty custom
        // values are not counted as dropped.
        for (const auto &[key, text] : std::as_const(fields.strings)) {
            if (key == u"Title" || key == u"UserName" || key == u"Password" || key == u"URL"
                || key == u"Notes")
                standard.insert(key, text);
            else if (text.isEmpty())
                continue;
            else if (isOneTimePassword(key))
                oneTimePassword = true;
            else if (isExtraUrl(key))
                m_batch->drop(ImportBatch::Dropped::ExtraUrl);
            else
                m_batch->drop(ImportBatch::Dropped::CustomField);
        }
        const QString title = standard.value(u"Title"_qs);
        // The label names the entry in reports: its quoted title, or "entry N", where N counts
        // untitled entries only, so the third untitled entry is "entry 3".
        m_batch->add(title.isEmpty() ? QStringLiteral("entry %1").arg(++m_untitled)
                                     : u'"' + title + u'"',
                     standard.value(u"UserName"_qs), standard.value(u"Password"_qs),
                     standard.value(u"URL"_qs), title);
        if (!standard.value(u"Notes"_qs).isEmpty())
            m_batch->drop(ImportBatch::Dropped::Notes);
        if (oneTimePassword)
            m_batch->drop(ImportBatch::Dropped::OneTimePassword);
        m_batch->drop(ImportBatch::Dropped::Attachment, fields.attachments);
        // The root group is the database itself; the groups under it are folders.
        QStringList path;
        // Index 0 is the root, so an entry in Root/Email/Work gives the path Email/Work, and an
        // entry directly in the root gives an empty path.
        for (qsizetype i = 1; i < m_groups.size(); ++i)
            path << m_groups[i].name;
        m_batch->dropGroup(path.join(u'/'));
        for (auto &pair : fields.strings)
            wipe(pair.second);
    }

    // Skips an element and all in it, unhiding (and dropping) its protected values in turn.
    void skipKeepingStream()
    {
        // Called with the reader on the element's start tag, so depth starts at 1 and reaches 0 on
        // the matching end tag.
        int depth = 1;
        // atEnd also turns true on a parse error, which ends the loop; read() then reports the
        // error.
        while (depth > 0 && !m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement()) {
                // value() reads through the protected element's end tag, so depth is neither
                // raised here nor lowered later for that element.
                if (m_xml.attributes().value(u"Protected"_qs) == u"True") {
                    QString skipped = value();
                    wipe(skipped);
                    continue;
                }
                ++depth;
            } else if (m_xml.isEndElement()) {
                --depth;
            }
        }
    }

    QXmlStreamReader m_xml;
    ProtectedStream *m_stream;
    ImportBatch *m_batch;
    // The stack of open groups, root first; entry() reads its last level and the names of the
    // levels below the root.
    QList<Group> m_groups;
    QString m_recycleBin;
    bool m_recycleBinEnabled = true;
    int m_untitled = 0;
};

} // namespace

// Every entry is checked before anything is written, so on failure xml is left untouched.
bool write(const QList<Entry> &entries, QByteArray *xml, QString *error)
{
    for (qsizetype row = 0; row < entries.size(); ++row) {
        const Entry &entry = entries[row];
        for (const QString *field : { &entry.username, &entry.password, &entry.location }) {
            for (const QChar c : *field) {
                // XML allows only tab, line feed and carriage return below U+0020; U+0007 in the
                // third entry's password fails with row 3 and "U+0007".
                if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') {
                    *error = QStringLiteral("entry %1 (%2) holds the control character U+%3, "
                                            "which an XML file cannot carry")
                                 .arg(row + 1)
                                 .arg(entry.location)
                                 .arg(c.unicode(), 4, 16, QLatin1Char('0'));
                    return false;
                }
            }
        }
    }
    // Each call gives a new random 16-byte identifier in base64, the form group and entry UUIDs
    // take.
    const auto uuid = [] {
        QByteArray bytes(16, '\0');
        randombytes_buf(bytes.data(), size_t(bytes.size()));
        return QString::fromLatin1(bytes.toBase64());
    };
    xml->clear();
    QXmlStreamWriter writer(xml);
    writer.setAutoFormatting(true);
    // A negative indent makes Qt indent with tab characters instead of spaces.
    writer.setAutoFormattingIndent(-1);
    writer.writeStartDocument();
    writer.writeStartElement(u"KeePassFile"_qs);
    writer.writeStartElement(u"Meta"_qs);
    writer.writeTextElement(u"Generator"_qs, u"Corvelle"_qs);
    writer.writeTextElement(u"DatabaseName"_qs, u"Corvelle"_qs);
    writer.writeEndElement();
    writer.writeStartElement(u"Root"_qs);
    writer.writeStartElement(u"Group"_qs);
    writer.writeTextElement(u"UUID"_qs, uuid());
    writer.writeTextElement(u"Name"_qs, u"Corvelle"_qs);
    const auto string = [&](const QString &key, const QString &value, bool secret) {
        writer.writeStartElement(u"String"_qs);
        writer.writeTextElement(u"Key"_qs, key);
        writer.writeStartElement(u"Value"_qs);
        // Only the password is marked ProtectInMemory; the value itself is written in the clear.
        if (secret)
            writer.writeAttribute(u"ProtectInMemory"_qs, u"True"_qs);
        writer.writeCharacters(value);
        writer.writeEndElement();
        writer.writeEndElement();
    };
    for (const Entry &entry : entries) {
        writer.writeStartElement(u"Entry"_qs);
        writer.writeTextElement(u"UUID"_qs, uuid());
        string(u"Title"_qs, CsvFile::titleOf(entry), false);
        string(u"UserName"_qs, entry.username, false);
        string(u"Password"_qs, entry.password, true);
        string(u"URL"_qs, entry.location, false);
        string(u"Notes"_qs, QString(), false);
        writer.writeEndElement();
    }
    // Closes Group, Root and KeePassFile, in that order.
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return true;
}

bool looksLike(const QByteArray &data)
{
    // Only the first 4 KiB are parsed, which is enough for the root start tag; parsing stops at
    // the first start element, so a cut-off rest does not matter.
    QXmlStreamReader xml(data.left(4096));
    return xml.readNextStartElement() && xml.name() == u"KeePassFile";
}

bool read(const QByteArray &xml, ProtectedStream *stream, ImportBatch *batch, QString *error)
{
    return Reader(xml, stream, batch).read(error);
}

} // namespace KeePassXml

/*
 * Reads a .1pux export into an ImportBatch. zipMember finds export.data through the zip central
 * directory, unpacks it with zlib and checks its CRC-32. read then parses the JSON and hands every
 * item of every vault of every account to readItem. readItem either counts the item as skipped, by
 * category or by state, or adds one login from its first username and password fields and its URL,
 * then reports what the login cannot hold: further fields, URLs, notes, one-time passwords,
 * attachments, tags and the vault.
 */
#include "exchange/onepux.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <zlib.h>

#include <optional>

namespace OnePux {

namespace {

// 512 MiB, the most export.data may unpack to; it is checked against both the declared size and
// the inflated output.
constexpr qsizetype MostExportData = qsizetype(512) << 20;

// Reads size bytes starting at at as a little-endian unsigned number, as zip headers store them,
// so bytes 0x0A 0x00 give 10; callers check the bounds first.
quint32 number(const QByteArray &data, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value |= quint32(uchar(data[at + i])) << (8 * i);
    return value;
}

bool inflateRaw(const QByteArray &packed, qsizetype limit, QByteArray *out)
{
    z_stream stream {};
    // Negative window bits select raw deflate, with no zlib header or checksum, which is the form
    // zip member data takes.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    char chunk[64 * 1024];
    int result = Z_OK;
    // Stops once the output passes limit; a chunk is appended before each check, so out can pass
    // limit by up to one 64 KiB chunk, and the return then rejects it.
    while (result == Z_OK && out->size() <= limit) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        out->append(chunk, qsizetype(sizeof chunk - stream.avail_out));
        // All input used with the stream unfinished means the data is cut short; the loop ends
        // here without Z_STREAM_END, so the call fails.
        if (result == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    inflateEnd(&stream);
    // Success needs the deflate stream's own end marker, not just used-up input.
    return result == Z_STREAM_END && out->size() <= limit;
}

using Skipped = ImportBatch::Skipped;

// 1Password's categories by their numbers: 001 Login and 005 Password are logins.
std::optional<Skipped> skippedCategory(const QString &category)
{
    if (category == u"001" || category == u"005")
        return std::nullopt;
    if (category == u"002")
        return Skipped::Card;
    if (category == u"003")
        return Skipped::SecureNote;
    if (category == u"004")
        return Skipped::Identity;
    if (category == u"114")
        return Skipped::SshKey;
    // Any category not listed above is counted as an other item.
    return Skipped::OtherItem;
}

void readItem(const QJsonObject &item, const QString &vault, int number, ImportBatch *batch)
{
    // The category is tested first, so a deleted card counts as a card, not as deleted.
    if (const auto kind = skippedCategory(item.value(u"categoryUuid").toString())) {
        batch->skip(*kind);
        return;
    }
    // A missing state counts as active.
    if (item.value(u"state").toString(u"active"_qs) != u"active") {
        batch->skip(Skipped::Deleted);
        return;
    }
    const QJsonObject overview = item.value(u"overview").toObject();
    const QJsonObject details = item.value(u"details").toObject();
    QString username;
    QString password;
    for (const QJsonValue field : details.value(u"loginFields").toArray()) {
        const QString designation = field[u"designation"].toString();
        const QString value = field[u"value"].toString();
        // The first username and password fill the login, and an empty value leaves the slot open
        // for a later field; a further field of the same designation, or any other field with a
        // value, counts as a dropped custom field.
        if (designation == u"username" && username.isEmpty())
            username = value;
        else if (designation == u"password" && password.isEmpty())
            password = value;
        else if (!value.isEmpty())
            batch->drop(ImportBatch::Dropped::CustomField);
    }
    // When no login field held a password, details.password is used instead.
    if (password.isEmpty())
        password = details.value(u"password").toString();
    QString url = overview.value(u"url").toString();
    const QJsonArray urls = overview.value(u"urls").toArray();
    int extraUrls = 0;
    // The first URL found becomes the location, and each different one after it is an extra: url
    // "a" with urls [a, b, c] gives location a and 2 extra URLs.
    for (const QJsonValue address : urls) {
        const QString text = address[u"url"].toString();
        if (url.isEmpty())
            url = text;
        else if (text != url)
            ++extraUrls;
    }
    const QString title = overview.value(u"title").toString();
    // Untitled items are labelled by their position in the export, skipped items included, so the
    // seventh item read is "item 7".
    batch->add(title.isEmpty() ? QStringLiteral("item %1").arg(number) : u'"' + title + u'"',
               username, password, url, title);
    batch->drop(ImportBatch::Dropped::ExtraUrl, extraUrls);
    if (!details.value(u"notesPlain").toString().isEmpty())
        batch->drop(ImportBatch::Dropped::Notes);
    // Every section field is counted as dropped, even an empty one, by the kind its value object
    // holds.
    for (const QJsonValue section : details.value(u"sections").toArray()) {
        for (const QJsonValue field : section[u"fields"].toArray()) {
            const QJsonObject value = field[u"value"].toObject();
            if (value.contains(u"totp"))
                batch->drop(ImportBatch::Dropped::OneTimePassword);
            else if (value.contains(u"file"))
                batch->drop(ImportBatch::Dropped::Attachment);
            else
                batch->drop(ImportBatch::Dropped::CustomField);
        }
    }
    if (details.contains(u"documentAttributes"))
        batch->drop(ImportBatch::Dropped::Attachment);
    for (const QJsonValue tag : overview.value(u"tags").toArray())
        batch->dropGroup(tag.toString());
    // Tags and the vault name go to dropGroup; the vault name is empty when its account has a
    // single vault.
    batch->dropGroup(vault);
}

} // namespace

bool zipMember(const QByteArray &archive, const QString &name, qsizetype limit, QByteArray *out,
               QString *error)
{
    // The end of the central directory, within the last 64 KiB (its comment's most).
    const qsizetype end = archive.lastIndexOf("PK\x05\x06");
    // The record is 22 bytes and may be followed by a comment of at most 65535 bytes, so it must
    // start within 65557 bytes of the end; lastIndexOf takes the occurrence nearest the end.
    if (end < 0 || end + 22 > archive.size() || archive.size() - end > 65557) {
        *error = u"it is not a zip archive, or one cut short"_qs;
        return false;
    }
    // Offsets 10 and 16 of the record hold the total entry count and the offset at which the
    // central directory starts.
    const quint32 count = number(archive, end + 10, 2);
    qsizetype at = number(archive, end + 16, 4);
    const QByteArray wanted = name.toUtf8();
    // A bad signature, or an entry running past the archive, ends the walk, and the member is then
    // reported missing or damaged.
    for (quint32 i = 0; i < count; ++i) {
        if (at < 0 || at + 46 > archive.size() || number(archive, at, 4) != 0x02014b50)
            break;
        const quint32 flags = number(archive, at + 8, 2);
        const quint32 method = number(archive, at + 10, 2);
        const quint32 crc = number(archive, at + 16, 4);
        const qsizetype packedSize = number(archive, at + 20, 4);
        const qsizetype size = number(archive, at + 24, 4);
        const qsizetype nameSize = number(archive, at + 28, 2);
        const qsizetype extraSize = number(archive, at + 30, 2);
        const qsizetype commentSize = number(archive, at + 32, 2);
        const qsizetype local = number(archive, at + 42, 4);
        const QByteArray member = archive.mid(at + 46, nameSize);
        // Moves past the variable-length name, extra field and comment to the next entry before
        // the name is compared, so a non-matching entry never ends the walk.
        at += 46 + nameSize + extraSize + commentSize;
        if (member != wanted)
            continue;
        // Bit 0 of the general purpose flags marks encryption.
        if (flags & 1) {
            *error = u"the archive is encrypted"_qs;
            return false;
        }
        // This checks the declared size before unpacking; inflateRaw applies the same limit to the
        // real output.
        if (size > limit) {
            *error = QStringLiteral("%1 in it is larger than any export").arg(name);
            return false;
        }
        if (local < 0 || local + 30 > archive.size() || number(archive, local, 4) != 0x04034b50)
            break;
        // The local header's own name and extra lengths (offsets 26 and 28) are used, since its
        // extra field may differ in length from the central one.
        const qsizetype data
            = local + 30 + number(archive, local + 26, 2) + number(archive, local + 28, 2);
        if (data + packedSize > archive.size())
            break;
        const QByteArray packed = archive.mid(data, packedSize);
        out->clear();
        // Method 0 is stored and 8 is deflate; any other method fails.
        if (method == 0 && packedSize == size) {
            *out = packed;
        } else if (method != 8 || !inflateRaw(packed, limit, out)) {
            *error = QStringLiteral("%1 in the archive is damaged or packed in a way Corvelle "
                                    "does not read")
                         .arg(name);
            return false;
        }
        // The CRC-32 is computed over the unpacked bytes and compared with the central directory's
        // value.
        if (quint32(crc32(0, reinterpret_cast<const Bytef *>(out->constData()), uInt(out->size())))
            != crc) {
            *error = QStringLiteral("%1 in the archive is damaged").arg(name);
            return false;
        }
        return true;
    }
    *error = QStringLiteral("the archive has no %1, or is damaged").arg(name);
    return false;
}

bool looksLike(const QByteArray &data)
{
    // A quick test: a zip local header at the start and the member name anywhere in the bytes;
    // read still checks the structure.
    return data.startsWith("PK\x03\x04") && data.contains("export.data");
}

bool read(const QByteArray &data, ImportBatch *batch, QString *error)
{
    QByteArray text;
    if (!zipMember(data, u"export.data"_qs, MostExportData, &text, error))
        return false;
    QJsonParseError problem;
    const QJsonObject document = QJsonDocument::fromJson(text, &problem).object();
    // A parse error or a missing accounts array rejects the file before any item reaches the
    // batch.
    if (problem.error != QJsonParseError::NoError || !document.value(u"accounts").isArray()) {
        *error = u"its export.data is not 1Password's export JSON"_qs;
        return false;
    }
    // Numbers items across all accounts and vaults, for the labels of untitled items.
    int number = 0;
    for (const QJsonValue account : document.value(u"accounts").toArray()) {
        const QJsonArray vaults = account[u"vaults"].toArray();
        for (const QJsonValue vault : vaults) {
            // With more than one vault, which vault a login was in is a grouping that is lost.
            const QString vaultName
                = vaults.size() > 1 ? vault[u"attrs"][u"name"].toString() : QString();
            for (const QJsonValue item : vault[u"items"].toArray())
                readItem(item.toObject(), vaultName, ++number, batch);
        }
    }
    return true;
}

} // namespace OnePux

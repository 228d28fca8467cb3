/*
 * Opens a KDBX 3.1 or 4 database and hands back its XML, with a ProtectedStream for the protected
 * values. open checks the signature and reads the outer header. It then hashes the password and
 * key-file hash into a composite key, stretches it with transformKey and salts it with the master
 * seed. Version 4 checks the header's hash and HMAC, then the HMAC blocks, before decrypting.
 * Version 3.1 decrypts the first 32 bytes to test the key, then decrypts the whole payload and
 * checks its hashed blocks. The payload is gunzipped when compressed, and for version 4 its inner
 * header is read. Key material is wiped as each stage finishes with it.
 */
#include "exchange/kdbxfile.h"

#include "exchange/kdbxcrypto.h"

#include "vault/wipe.h"

#include <QHash>
#include <QXmlStreamReader>

#include <sodium.h>
#include <zlib.h>

#include <cstring>

namespace {

using namespace KdbxCrypto;

// The XML a database holds, unpacked; far above any real one.
constexpr qsizetype MostXml = qsizetype(512) << 20;

// These are compared whole. The signature is matched against the file's first eight bytes, and the
// others against header field 2 or the dictionary's $UUID. A file naming any other cipher or
// derivation is refused.
const QByteArray Signature = QByteArray::fromHex("03d9a29a67fb4bb5");
const QByteArray Aes256 = QByteArray::fromHex("31c1f2e6bf714350be5805216afc5aff");
const QByteArray ChaCha20 = QByteArray::fromHex("d6038a2b8b6f4cb5a524339a31dbb59a");
const QByteArray Twofish = QByteArray::fromHex("ad68f29f576f4bb9a36ad47af965346c");
const QByteArray AesKdf = QByteArray::fromHex("c9d9f39a628a4460bf740d08c18a4fea");
const QByteArray AesKdf4 = QByteArray::fromHex("7c02bb8279a74ac0927d114a00648238");
const QByteArray Argon2d = QByteArray::fromHex("ef636ddf8c29444b91f7a9a403e30a0c");
const QByteArray Argon2id = QByteArray::fromHex("9e298b1956db4773b23dfc3ec6f0a1e6");

// Eight bytes, lowest first: 1000 becomes e8 03 00 00 00 00 00 00. Used for the block indexes and
// sizes that the HMACs cover.
QByteArray littleEndian64(quint64 value)
{
    QByteArray bytes(8, '\0');
    for (int i = 0; i < 8; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xff);
    return bytes;
}

// Reads little-endian numbers and runs of bytes, and says when the data ends too soon.
class Cursor
{
public:
    // Keeps a reference to data, which must outlive the cursor. A start past the end makes every
    // later read fail.
    explicit Cursor(const QByteArray &data, qsizetype position = 0)
        : m_data(data)
        , m_position(position)
    { }

    bool bytes(qsizetype count, QByteArray *out)
    {
        // Written as a subtraction so that position plus count cannot overflow. With 10 bytes at
        // position 8, bytes(2) succeeds and bytes(3) fails, and a count of 0 gives an empty array
        // while the position is in range.
        if (count < 0 || count > m_data.size() - m_position)
            return false;
        *out = m_data.mid(m_position, count);
        m_position += count;
        return true;
    }
    template <typename Number>
    bool number(Number *value)
    {
        // On failure neither the value nor the position changes.
        if (qsizetype(sizeof(Number)) > m_data.size() - m_position)
            return false;
        *value = 0;
        for (size_t i = 0; i < sizeof(Number); ++i)
            *value |= Number(uchar(m_data[m_position + qsizetype(i)])) << (8 * i);
        m_position += qsizetype(sizeof(Number));
        return true;
    }
    qsizetype position() const { return m_position; }
    bool atEnd() const { return m_position >= m_data.size(); }

private:
    const QByteArray &m_data;
    qsizetype m_position;
};

// A value shorter than Number yields 0 here, because the cursor refuses the read: a 2-byte value
// asked for as quint32 gives 0. A longer value uses only its first bytes.
template <typename Number>
Number numberOf(const QByteArray &bytes)
{
    Number value = 0;
    Cursor cursor(bytes);
    cursor.number(&value);
    return value;
}

// Filled field by field by readHeader. Fields the file leaves out keep these defaults, which
// open's checks then refuse or read as absent.
struct Header
{
    quint16 major = 0;
    QByteArray cipher;
    quint32 compression = 0;
    QByteArray masterSeed;
    QByteArray transformSeed;
    quint64 transformRounds = 0;
    QByteArray iv;
    QByteArray protectedStreamKey;
    QByteArray streamStartBytes;
    quint32 innerStream = 0;
    QHash<QString, QByteArray> kdf;
    QByteArray bytes; // the header as written, for its checks
};

// KDBX 4's variant dictionary (the key derivation's parameters): name to value bytes.
bool readDictionary(const QByteArray &data, QHash<QString, QByteArray> *items)
{
    // Each entry is a type byte, a four-byte name size, the name, a four-byte value size and the
    // value. Type 0 ends the dictionary, and running out of data before it fails.
    Cursor cursor(data);
    quint16 version = 0;
    // Only the high byte of the version is checked, so 0x0100 and 0x01ff both pass.
    if (!cursor.number(&version) || (version >> 8) != 1)
        return false;
    for (;;) {
        quint8 type = 0;
        if (!cursor.number(&type))
            return false;
        if (type == 0)
            return true;
        quint32 nameSize = 0;
        quint32 valueSize = 0;
        QByteArray name;
        QByteArray value;
        if (!cursor.number(&nameSize) || !cursor.bytes(nameSize, &name)
            || !cursor.number(&valueSize) || !cursor.bytes(valueSize, &value))
            return false;
        // Values are kept raw, whatever their type, and a repeated name replaces the earlier
        // value.
        items->insert(QString::fromUtf8(name), value);
    }
}

bool readHeader(const QByteArray &data, Header *header, QString *error)
{
    // Starts past the eight signature bytes, which open checks before calling here; the minor and
    // then the major version follow.
    Cursor cursor(data, 8);
    quint16 minor = 0;
    if (!cursor.number(&minor) || !cursor.number(&header->major)) {
        *error = u"the file is cut short"_qs;
        return false;
    }
    if (header->major != 3 && header->major != 4) {
        *error = QStringLiteral("it is a KeePass database of version %1.%2, which Corvelle does "
                                "not read (it reads versions 3.1 and 4)")
                     .arg(header->major)
                     .arg(minor);
        return false;
    }
    // Fields: an id byte, a size (two bytes in version 3, four in 4) and the value.
    Cursor fields(data, 12);
    for (;;) {
        quint8 id = 0;
        quint32 size = 0;
        QByteArray value;
        bool read = fields.number(&id);
        if (header->major == 3) {
            quint16 shortSize = 0;
            read = read && fields.number(&shortSize);
            size = shortSize;
        } else {
            read = read && fields.number(&size);
        }
        // A size that reaches past the data fails here, so a truncated header is never read beyond
        // its end.
        if (!read || !fields.bytes(qsizetype(size), &value)) {
            *error = u"the file is cut short in its header"_qs;
            return false;
        }
        switch (id) {
        case 0:
            // The end field's value has already been consumed, so bytes covers the header through
            // it, and its size is where the payload begins.
            header->bytes = data.left(fields.position());
            return true;
        case 2:
            header->cipher = value;
            break;
        case 3:
            header->compression = numberOf<quint32>(value);
            break;
        case 4:
            header->masterSeed = value;
            break;
        case 5:
            header->transformSeed = value;
            break;
        case 6:
            header->transformRounds = numberOf<quint64>(value);
            break;
        case 7:
            header->iv = value;
            break;
        case 8:
            header->protectedStreamKey = value;
            break;
        case 9:
            header->streamStartBytes = value;
            break;
        case 10:
            header->innerStream = numberOf<quint32>(value);
            break;
        case 11:
            if (!readDictionary(value, &header->kdf)) {
                *error = u"its key derivation settings are damaged"_qs;
                return false;
            }
            break;
        // Unknown ids are skipped, their values already consumed.
        default:
            break;
        }
    }
}

// Version 3 takes its seed and rounds from the outer header. Version 4 picks the derivation by the
// dictionary's $UUID, and for AES takes the seed from S and the rounds from R.
bool transformKey(const Header &header, const QByteArray &composite, const KdbxFile::Limits &limits,
                  QByteArray *out, QString *error)
{
    if (header.major == 3)
        return aesKdf(composite, header.transformSeed, header.transformRounds, limits.aesRounds,
                      out, error);
    const QByteArray kdf = header.kdf.value(u"$UUID"_qs);
    if (kdf == AesKdf || kdf == AesKdf4)
        return aesKdf(composite, header.kdf.value(u"S"_qs),
                      numberOf<quint64>(header.kdf.value(u"R"_qs)), limits.aesRounds, out, error);
    if (kdf == Argon2d || kdf == Argon2id)
        return argon2Kdf(composite, header.kdf, kdf == Argon2id,
                         { limits.argon2Memory, limits.argon2Iterations, limits.argon2Lanes }, out,
                         error);
    *error = u"it uses a key derivation Corvelle does not know"_qs;
    return false;
}

// BadPadding covers any AES-CBC failure, including AES being unavailable. Unknown means an
// unsupported cipher or an iv of the wrong length.
enum class Decrypted { Done, BadPadding, Unknown };

Decrypted decrypt(const Header &header, const QByteArray &key, const QByteArray &data,
                  QByteArray *plain)
{
    // ChaCha20 is a stream cipher with no padding, so the output is exactly as long as the input,
    // and this branch cannot detect a wrong key. open tests the key before decrypting.
    if (header.cipher == ChaCha20) {
        if (header.iv.size() != crypto_stream_chacha20_ietf_NONCEBYTES)
            return Decrypted::Unknown;
        plain->resize(data.size());
        crypto_stream_chacha20_ietf_xor(
            reinterpret_cast<unsigned char *>(plain->data()),
            reinterpret_cast<const unsigned char *>(data.constData()), quint64(data.size()),
            reinterpret_cast<const unsigned char *>(header.iv.constData()),
            reinterpret_cast<const unsigned char *>(key.constData()));
        return Decrypted::Done;
    }
    if (header.cipher != Aes256 || header.iv.size() != 16)
        return Decrypted::Unknown;
    return aes256CbcDecrypt(key, header.iv, data, true, plain) ? Decrypted::Done
                                                               : Decrypted::BadPadding;
}

// The first 32 bytes of the payload, which version 3.1 checks the key with; false when the file
// has fewer.
bool decryptStart(const Header &header, const QByteArray &key, const QByteArray &data,
                  QByteArray *plain)
{
    // A 3.1 file must carry at least the 32 bytes that are checked against the stream start bytes.
    if (data.size() < 32)
        return false;
    if (header.cipher == ChaCha20) {
        return decrypt(header, key, data.left(32), plain) == Decrypted::Done;
    }
    // Decrypted without padding because these are two whole CBC blocks at the start of the stream,
    // which depend only on the iv and on themselves. ChaCha20's first 32 bytes come out the same
    // either way.
    return aes256CbcDecrypt(key, header.iv, QByteArrayView(data).first(32), false, plain)
        && plain->size() == 32;
}

bool gunzip(const QByteArray &data, QByteArray *out, QString *error)
{
    z_stream stream {};
    // 16 + MAX_WBITS asks zlib to expect a gzip wrapper.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        *error = u"could not unpack it"_qs;
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    out->clear();
    char chunk[64 * 1024];
    int result = Z_OK;
    // Inflates 64 KiB at a time. Only Z_STREAM_END counts as success, so data that runs out before
    // the gzip trailer is reported as damaged.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        out->append(chunk, qsizetype(sizeof chunk - stream.avail_out));
        // Checked after each chunk, so at most one chunk beyond MostXml is held before giving up.
        if (out->size() > MostXml) {
            result = Z_MEM_ERROR;
            break;
        }
        if (result == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) {
        *error = out->size() > MostXml ? u"it unpacks to more than any database holds"_qs
                                       : u"its packed contents are damaged or cut short"_qs;
        return false;
    }
    return true;
}

// KDBX 3.1's blocks: an index, the SHA-256 of the data, its size and the data; size 0 ends.
bool readHashedBlocks(const QByteArray &data, qsizetype start, QByteArray *out, QString *error)
{
    // Called with start 32 to skip the stream start bytes. Indexes must count up from 0 and each
    // hash must match. The zero-size block ends the list before its index or hash is compared.
    Cursor cursor(data, start);
    for (quint32 expected = 0;; ++expected) {
        quint32 index = 0;
        quint32 size = 0;
        QByteArray hash;
        QByteArray block;
        if (!cursor.number(&index) || !cursor.bytes(32, &hash) || !cursor.number(&size)
            || !cursor.bytes(qsizetype(size), &block)) {
            *error = u"the file is cut short"_qs;
            return false;
        }
        if (size == 0)
            return true;
        if (index != expected || !sameBytes(sha256(block), hash)) {
            *error = QStringLiteral("the file is damaged (block %1 fails its check)").arg(expected);
            return false;
        }
        out->append(block);
    }
}

// KDBX 4's blocks: an HMAC of the index, size and data, the size and the data; size 0 ends.
bool readHmacBlocks(const QByteArray &data, qsizetype start, const QByteArray &hmacKey,
                    QByteArray *out, QString *error)
{
    // Each block's MAC key is the SHA-512 of its 64-bit index followed by hmacKey, and the MAC
    // covers the index, four size bytes and the data. Block 0 of 1000 bytes is checked over eight
    // zero bytes, e8 03 00 00, and the data. The closing zero-size block is checked too, before
    // its size ends the loop.
    Cursor cursor(data, start);
    for (quint64 index = 0;; ++index) {
        QByteArray mac;
        quint32 size = 0;
        QByteArray block;
        if (!cursor.bytes(32, &mac) || !cursor.number(&size) || size > 0x7fffffff
            || !cursor.bytes(qsizetype(size), &block)) {
            *error = u"the file is cut short"_qs;
            return false;
        }
        QByteArray sizeBytes = littleEndian64(size).left(4);
        const QByteArray blockKey = sha512(littleEndian64(index) + hmacKey);
        if (!sameBytes(hmacSha256(blockKey, littleEndian64(index) + sizeBytes + block), mac)) {
            *error = QStringLiteral("the file is damaged (block %1 fails its check)").arg(index);
            return false;
        }
        if (size == 0)
            return true;
        out->append(block);
    }
}

} // namespace

namespace KdbxFile {

bool hasSignature(const QByteArray &data)
{
    return data.startsWith(Signature);
}

// The forms are tried in order: the XML forms first, then 32 raw bytes used as they are, then 64
// hex digits decoded to 32 bytes, and otherwise the SHA-256 of the whole file. An XML file falls
// through to the later forms when it fails to parse, or when its Hash attribute, if present,
// differs from the first four bytes of the key's SHA-256 in upper-case hex.
QByteArray keyFileHash(const QByteArray &keyFile)
{
    // KeePass's XML key file: version 1.0 holds the key in base64, 2.0 in hex with a check.
    if (keyFile.trimmed().startsWith("<?xml") || keyFile.trimmed().startsWith("<KeyFile")) {
        QXmlStreamReader xml(keyFile);
        QString version;
        QByteArray data;
        QString check;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Version") {
                version = xml.readElementText();
            } else if (xml.isStartElement() && xml.name() == u"Data") {
                check = xml.attributes().value(u"Hash"_qs).toString();
                data = xml.readElementText().toLatin1();
            }
        }
        if (version.startsWith(u"1.") && !data.isEmpty())
            return QByteArray::fromBase64(data.trimmed());
        if (version.startsWith(u"2.") && !data.isEmpty()) {
            QByteArray hex = data;
            // Spaces, tabs and line breaks between the hex groups are removed before decoding.
            hex.replace(' ', "").replace('\n', "").replace('\r', "").replace('\t', "");
            const QByteArray key = QByteArray::fromHex(hex);
            if (check.isEmpty() || sha256(key).left(4).toHex().toUpper() == check.toLatin1())
                return key;
        }
    }
    if (keyFile.size() == 32)
        return keyFile;
    if (keyFile.size() == 64) {
        static const QByteArray hexDigits = "0123456789abcdefABCDEF";
        bool hex = true;
        // A single character outside the hex digits sends the file on to the SHA-256 rule.
        for (const char c : keyFile)
            hex = hex && hexDigits.contains(c);
        if (hex)
            return QByteArray::fromHex(keyFile);
    }
    return sha256(keyFile);
}

Result open(const QByteArray &data, const QString &password, const QByteArray &keyFileHash,
            Opened *opened, QString *error, const Limits &limits)
{
    // The cheap checks run first: signature, header, cipher, seed size and compression, then AES's
    // availability, all before the costly key derivation.
    if (!hasSignature(data)) {
        *error = u"it is not a KeePass database"_qs;
        return Result::Unusable;
    }
    Header header;
    if (!readHeader(data, &header, error))
        return Result::Unusable;
    if (header.cipher == Twofish) {
        *error = u"it is encrypted with Twofish, which Corvelle does not read; choose AES or "
                 "ChaCha20 for it in KeePassXC's database settings and import it again"_qs;
        return Result::Unusable;
    }
    if (header.cipher != Aes256 && header.cipher != ChaCha20) {
        *error = u"it is encrypted with a cipher Corvelle does not know"_qs;
        return Result::Unusable;
    }
    if (header.masterSeed.size() != 32 || header.compression > 1) {
        *error = u"its header is damaged"_qs;
        return Result::Unusable;
    }
    if (header.cipher == Aes256 && !aesAvailable(error))
        return Result::Unusable;

    QByteArray parts;
    // The password's hash is included when a password is typed or when there is no key file. So a
    // key file alone gives the SHA-256 of keyFileHash, and with neither, the SHA-256 of the empty
    // password is hashed again.
    if (!password.isEmpty() || keyFileHash.isEmpty()) {
        QByteArray typed = password.toUtf8();
        parts += sha256(typed);
        wipe(typed);
    }
    parts += keyFileHash;
    QByteArray composite = sha256(parts);
    wipe(parts);
    QByteArray transformed;
    const bool derived = transformKey(header, composite, limits, &transformed, error);
    wipe(composite);
    if (!derived)
        return Result::Unusable;
    // seeded is kept past the key because version 4 also derives its HMAC key from it.
    QByteArray seeded = header.masterSeed + transformed;
    QByteArray key = sha256(seeded);

    QByteArray plain;
    QByteArray payload;
    qsizetype start = header.bytes.size();
    if (header.major == 4) {
        // The HMAC base key is the SHA-512 of seeded followed by one 0x01 byte.
        QByteArray hmacKey = sha512(seeded + QByteArray(1, '\x01'));
        QByteArray storedHash;
        QByteArray storedMac;
        // In version 4 the header is followed by its SHA-256 and then its HMAC, 32 bytes each, and
        // the blocks start after them.
        Cursor cursor(data, start);
        if (!cursor.bytes(32, &storedHash) || !cursor.bytes(32, &storedMac)) {
            *error = u"the file is cut short"_qs;
            return Result::Unusable;
        }
        // The plain hash does not depend on the key, so a mismatch means damage and gives
        // Unusable. Only the HMAC mismatch below, keyed with the all-ones index, gives WrongKey.
        if (!sameBytes(sha256(header.bytes), storedHash)) {
            *error = u"its header is damaged"_qs;
            return Result::Unusable;
        }
        const QByteArray headerKey = sha512(littleEndian64(~quint64(0)) + hmacKey);
        if (!sameBytes(hmacSha256(headerKey, header.bytes), storedMac)) {
            wipe(hmacKey);
            wipe(seeded);
            wipe(key);
            return Result::WrongKey;
        }
        QByteArray blocks;
        const bool read = readHmacBlocks(data, cursor.position(), hmacKey, &blocks, error);
        wipe(hmacKey);
        if (!read)
            return Result::Unusable;
        const Decrypted result = decrypt(header, key, blocks, &plain);
        if (result != Decrypted::Done) {
            *error = u"the file is damaged"_qs;
            return Result::Unusable;
        }
        payload = plain;
    } else {
        // Version 3.1 needs a 12-byte iv for ChaCha20 and a 16-byte iv for AES.
        if (header.iv.size() != (header.cipher == ChaCha20 ? 12 : 16)) {
            *error = u"its header is damaged"_qs;
            return Result::Unusable;
        }
        QByteArray start32;
        if (!decryptStart(header, key, data.mid(start, 32), &start32)) {
            *error = u"the file is cut short"_qs;
            return Result::Unusable;
        }
        // Matching the stored stream start bytes is the only key check version 3.1 has, and a
        // mismatch gives WrongKey.
        if (!sameBytes(start32, header.streamStartBytes)) {
            wipe(seeded);
            wipe(key);
            return Result::WrongKey;
        }
        // The whole payload is decrypted here, start bytes included, so readHashedBlocks below
        // skips its first 32 bytes.
        if (decrypt(header, key, data.mid(start), &plain) != Decrypted::Done) {
            *error = u"the file is damaged or cut short"_qs;
            return Result::Unusable;
        }
        if (!readHashedBlocks(plain, 32, &payload, error))
            return Result::Unusable;
    }
    wipe(seeded);
    wipe(key);
    wipe(plain);

    QByteArray unpacked;
    // Compression is 0 or 1 after the header check, and 1 means gzip.
    if (header.compression == 1) {
        if (!gunzip(payload, &unpacked, error))
            return Result::Unusable;
        wipe(payload);
    } else {
        unpacked = payload;
    }

    // Version 3.1 takes the protected-stream cipher and key from the outer header. Version 4
    // replaces them with the values from the inner header.
    QByteArray streamKey = header.protectedStreamKey;
    quint32 streamId = header.innerStream;
    qsizetype xmlStart = 0;
    if (header.major == 4) {
        // The inner header: the protected values' stream and the attachments.
        Cursor inner(unpacked);
        // Each inner field is an id byte, a four-byte size and the value. Id 0 ends them, 1 is the
        // stream cipher, 2 is its key, and any other id is skipped.
        for (;;) {
            quint8 id = 0;
            quint32 size = 0;
            QByteArray value;
            if (!inner.number(&id) || !inner.number(&size)
                || !inner.bytes(qsizetype(size), &value)) {
                *error = u"the file is damaged (its inner header)"_qs;
                return Result::Unusable;
            }
            if (id == 0)
                break;
            if (id == 1)
                streamId = numberOf<quint32>(value);
            else if (id == 2)
                streamKey = value;
        }
        // In version 4 the XML begins right after the inner header; in 3.1 it begins at the start
        // of the unpacked data.
        xmlStart = inner.position();
    }
    // Only stream ids 0, 2 and 3 are taken, and the id is cast straight to
    // ProtectedStream::Cipher.
    if (streamId != 0 && streamId != 2 && streamId != 3) {
        *error = u"it hides its passwords with a stream Corvelle does not know"_qs;
        return Result::Unusable;
    }
    opened->stream
        = std::make_unique<ProtectedStream>(ProtectedStream::Cipher(streamId), streamKey);
    wipe(streamKey);
    opened->xml = unpacked.mid(xmlStart);
    wipe(unpacked);
    return Result::Opened;
}

} // namespace KdbxFile

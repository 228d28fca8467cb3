#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// The stream that hides the protected values (passwords) inside a KeePass database's XML: each
// such value is XORed with the next bytes of one key stream, in document order.
class ProtectedStream
{
public:
    enum class Cipher { None = 0, Salsa20 = 2, ChaCha20 = 3 };

    ProtectedStream() = default;
    ProtectedStream(Cipher cipher, const QByteArray &key);
    ~ProtectedStream();

    // The value, unhidden; the stream moves on by its length.
    QByteArray apply(const QByteArray &value);

private:
    Cipher m_cipher = Cipher::None;
    QByteArray m_key;
    QByteArray m_nonce;
    QByteArray m_block;
    quint64 m_blockIndex = 0;
    int m_used = 64;
};

// A KeePass database file (KDBX 3.1 and 4), opened with its master password and key file: the
// outer encryption (AES-256 or ChaCha20), the key derivation (AES-KDF, Argon2d, Argon2id), the
// block integrity checks and gzip are undone, leaving the XML document and the stream its
// protected values are read with.
namespace KdbxFile {

// The file's first eight bytes.
bool hasSignature(const QByteArray &data);

struct Opened
{
    QByteArray xml;
    std::unique_ptr<ProtectedStream> stream;
};

enum class Result { Opened, WrongKey, Unusable };

// What a file may ask of this machine: a key derivation far beyond any database's own settings
// is a damaged or hostile file, not a slow one.
struct Limits
{
    quint64 aesRounds = quint64(1) << 31;
    quint64 argon2Memory = quint64(4) << 30; // bytes
    quint64 argon2Iterations = 100000;
    quint32 argon2Lanes = 256;
};

// The composite key's part that a key file gives: KeePass's XML key files (versions 1 and 2),
// 32 raw bytes, 64 hexadecimal digits, or the SHA-256 of any other file.
QByteArray keyFileHash(const QByteArray &keyFile);

// Opens the database; keyFileHash is empty when there is no key file. WrongKey when the password
// or the key file is not the database's; Unusable, with the reason, when the file is damaged, cut
// short or of a kind this does not read.
Result open(const QByteArray &data, const QString &password, const QByteArray &keyFileHash,
            Opened *opened, QString *error, const Limits &limits = {});

} // namespace KdbxFile

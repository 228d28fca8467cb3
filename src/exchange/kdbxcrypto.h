#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

// The primitives a KeePass database is made with, from the well-kept libraries: SHA-2 and HMAC
// (libsodium), the AES key derivation (OpenSSL's AES) and Argon2d and Argon2id (libargon2). The
// format itself is KdbxFile's.
namespace KdbxCrypto {

QByteArray sha256(const QByteArray &data);
QByteArray sha512(const QByteArray &data);
QByteArray hmacSha256(const QByteArray &key, const QByteArray &data);
// Compared in constant time.
bool sameBytes(const QByteArray &a, const QByteArray &b);

// Whether OpenSSL's AES can be had; false with the reason.
bool aesAvailable(QString *error);
// AES-256-CBC decryption of data with the key and iv; with padded, the PKCS#7 padding is checked
// and taken off. False, with plain emptied, when it fails (or AES cannot be had).
bool aes256CbcDecrypt(const QByteArray &key, const QByteArray &iv, QByteArrayView data, bool padded,
                      QByteArray *plain);

// AES-KDF: the key encrypted with the seed the rounds over, then hashed; more rounds than
// mostRounds is refused with the reason.
bool aesKdf(const QByteArray &key, const QByteArray &seed, quint64 rounds, quint64 mostRounds,
            QByteArray *out, QString *error);

// What Argon2 may ask of this machine.
struct Argon2Limits
{
    quint64 memory; // bytes
    quint64 iterations;
    quint32 lanes;
};
// Argon2d (or Argon2id) with the database's settings: salt S, lanes P, memory M, passes I,
// version V and the optional secret K and data A.
bool argon2Kdf(const QByteArray &key, const QHash<QString, QByteArray> &settings, bool id,
               const Argon2Limits &limits, QByteArray *out, QString *error);

} // namespace KdbxCrypto

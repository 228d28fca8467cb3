#pragma once

#include <QByteArray>
#include <QString>

// The sealed vault: the whole legacy byte image of data.enc (ciphered lines, master password first,
// exactly as the legacy file holds them), encrypted and authenticated with XChaCha20-Poly1305
// under a key derived from the master password with Argon2id, behind a short header that is
// authenticated with it. docs/sealed-vault.md describes the layout.
namespace SealedVault {

inline constexpr QByteArrayView Magic = "CRVLSEAL";
inline constexpr quint8 Version = 1;
inline constexpr quint8 Argon2id = 2;
inline constexpr qsizetype SaltSize = 16;
inline constexpr qsizetype NonceSize = 24;
inline constexpr qsizetype KeySize = 32;
inline constexpr qsizetype TagSize = 16;
inline constexpr qsizetype HeaderSize = 64;
inline constexpr qsizetype ShortestSealed = HeaderSize + TagSize;

struct Parameters
{
    quint32 opsLimit = 3;
    quint64 memoryLimit = quint64(256) << 20; // about half a second on a current machine
};

struct Header
{
    quint8 version = Version;
    quint8 algorithm = Argon2id;
    Parameters parameters;
    QByteArray salt;
    QByteArray nonce;

    QByteArray bytes() const;
};

// Whether the data begin with a whole, valid sealed header and have room for the tag after it;
// anything else is a legacy vault. The magic alone does not decide: a legacy vault's ciphered
// master password may begin with the same eight bytes.
bool isSealed(QByteArrayView data);

// Whether the data begin with the magic, whole header or not: for saying why a file that looks
// sealed does not open.
bool beginsLikeSealed(QByteArrayView data);

// Reads and checks the header: the version, the algorithm, parameters this machine can use and
// a salt that is not all zeros, and room for at least the tag after it. False with the reason.
bool readHeader(QByteArrayView data, Header *header, QString *error);

// A header with a fresh random salt and nonce.
Header newHeader(const Parameters &parameters = {});

// The key for the header's salt and parameters; false when the system cannot spare the memory.
bool deriveKey(const QString &masterPassword, const Header &header, QByteArray *key);

// The legacy image, or false when the key does not open the data (a wrong password, or bytes
// changed since they were sealed: the two look the same by design).
bool open(QByteArrayView data, const Header &header, const QByteArray &key, QByteArray *legacy);

// The legacy image sealed under the key, with the header's parameters and salt and a fresh nonce.
QByteArray seal(QByteArrayView legacy, Header header, const QByteArray &key);

} // namespace SealedVault

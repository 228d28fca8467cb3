/*
 * Seals and opens the vault's legacy contents with XChaCha20-Poly1305, using a key derived from
 * the master password with Argon2id. Header::bytes() writes a fixed-size header, and parseHeader()
 * reads it back. The header bytes are also the cipher's associated data, so any change to them
 * fails authentication. Reading goes readHeader(), deriveKey(), open(); writing goes newHeader(),
 * deriveKey(), seal(). Each seal() draws a new nonce but keeps the salt and parameters.
 */
#include "vault/sealedvault.h"

#include <QCoreApplication>

#include <QtEndian>

#include <sodium.h>
#include <unistd.h>

namespace SealedVault {

namespace {

// Offsets in the header: version at 8, algorithm at 9, two zero bytes at 10 and 11, the 32-bit ops
// limit at 12 to 15, the 64-bit memory limit at 16 to 23, the salt from 24, and the nonce right
// after it. The static_assert ties the end of the nonce to HeaderSize.
constexpr qsizetype OpsAt = 12;
constexpr qsizetype MemoryAt = 16;
constexpr qsizetype SaltAt = 24;
constexpr qsizetype NonceAt = SaltAt + SaltSize;
static_assert(NonceAt + NonceSize == HeaderSize);
// The sizes are checked against libsodium's constants at compile time, so a mismatch does not
// build.
static_assert(SaltSize == crypto_pwhash_SALTBYTES);
static_assert(NonceSize == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(KeySize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(TagSize == crypto_aead_xchacha20poly1305_ietf_ABYTES);
static_assert(Argon2id == crypto_pwhash_ALG_ARGON2ID13);

// The most a sealed vault may ask for: a larger number is a damaged or hostile header.
constexpr quint32 MostOps = 64;

bool ready()
{
    // sodium_init returns -1 only on failure; being a static, it is called once and the answer is
    // kept.
    static const bool initialised = sodium_init() >= 0;
    return initialised;
}

quint64 physicalMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // Gives 0 when the system cannot tell; readHeader() then skips its memory check.
    return pages > 0 && pageSize > 0 ? quint64(pages) * quint64(pageSize) : 0;
}

} // namespace

QByteArray Header::bytes() const
{
    // Zero-filled, so bytes 10 and 11 stay zero as parseHeader() requires.
    QByteArray out(HeaderSize, '\0');
    std::memcpy(out.data(), Magic.data(), size_t(Magic.size()));
    out[8] = char(version);
    out[9] = char(algorithm);
    // Little-endian on every host, to match the qFromLittleEndian reads in parseHeader().
    qToLittleEndian(parameters.opsLimit, out.data() + OpsAt);
    qToLittleEndian(parameters.memoryLimit, out.data() + MemoryAt);
    std::memcpy(out.data() + SaltAt, salt.constData(), size_t(SaltSize));
    std::memcpy(out.data() + NonceAt, nonce.constData(), size_t(NonceSize));
    return out;
}

namespace {

// The header as the file holds it, checked for what any sealed vault has: the magic, room for
// the tag, the one version and derivation, two zero bytes, sensible parameters, a salt. What a
// given machine can spare is not part of it.
bool parseHeader(QByteArrayView data, Header *header, QString *error)
{
    // The magic is checked before the size, so any data that does not start with it gets the same
    // answer.
    if (!data.startsWith(Magic)) {
        *error = QCoreApplication::translate("SealedVault", "it is not a sealed vault");
        return false;
    }
    // Header plus tag is the smallest sealed file, one that seals an empty payload.
    if (data.size() < HeaderSize + TagSize) {
        *error
            = QCoreApplication::translate("SealedVault", "the sealed vault is cut short (%1 bytes)")
                  .arg(data.size());
        return false;
    }
    // Fields are copied before they are checked, so after a failure *header may hold values that
    // were rejected.
    header->version = quint8(data[8]);
    header->algorithm = quint8(data[9]);
    header->parameters.opsLimit = qFromLittleEndian<quint32>(data.data() + OpsAt);
    header->parameters.memoryLimit = qFromLittleEndian<quint64>(data.data() + MemoryAt);
    header->salt = data.sliced(SaltAt, SaltSize).toByteArray();
    header->nonce = data.sliced(NonceAt, NonceSize).toByteArray();
    if (header->version != Version) {
        *error = QCoreApplication::translate(
                     "SealedVault",
                     "it is sealed in format version %1, which this program does not "
                     "know")
                     .arg(header->version);
        return false;
    }
    if (header->algorithm != Argon2id || data[10] != 0 || data[11] != 0) {
        *error = QCoreApplication::translate(
            "SealedVault", "its header names a key derivation this program does not know");
        return false;
    }
    const quint64 memory = header->parameters.memoryLimit;
    // Memory must lie within libsodium's own accepted range. The message shows it in MiB through
    // >> 20, so 268435456 bytes reads as 256.
    if (memory < crypto_pwhash_MEMLIMIT_MIN || memory > crypto_pwhash_MEMLIMIT_MAX) {
        *error = QCoreApplication::translate(
                     "SealedVault",
                     "its header asks for %1 MiB of memory to open it, which is not a "
                     "sensible amount")
                     .arg(memory >> 20);
        return false;
    }
    const quint32 ops = header->parameters.opsLimit;
    // The ops limit has a floor from libsodium but a ceiling of MostOps, far below libsodium's.
    if (ops < crypto_pwhash_OPSLIMIT_MIN || ops > MostOps) {
        *error = QCoreApplication::translate(
                     "SealedVault",
                     "its header asks for %1 passes of the key derivation, which is "
                     "not a sensible number")
                     .arg(ops);
        return false;
    }
    if (header->salt.count('\0') == SaltSize) {
        *error = QCoreApplication::translate("SealedVault", "its header has an empty salt");
        return false;
    }
    return true;
}

} // namespace

bool isSealed(QByteArrayView data)
{
    Header header;
    QString error;
    // The full structural check, apart from the machine's memory; beginsLikeSealed() looks only at
    // the magic.
    return parseHeader(data, &header, &error);
}

bool beginsLikeSealed(QByteArrayView data)
{
    return data.startsWith(Magic);
}

bool readHeader(QByteArrayView data, Header *header, QString *error)
{
    if (!parseHeader(data, header, error))
        return false;
    const quint64 memory = header->parameters.memoryLimit;
    // Checked here and not in parseHeader(), so the answer of isSealed() does not depend on the
    // machine it runs on.
    const quint64 available = physicalMemory();
    if (available && memory > available) {
        *error = QCoreApplication::translate(
                     "SealedVault",
                     "its header asks for %1 MiB of memory to open it, which this "
                     "machine cannot give")
                     .arg(memory >> 20);
        return false;
    }
    return true;
}

Header newHeader(const Parameters &parameters)
{
    Header header;
    header.parameters = parameters;
    header.salt.resize(SaltSize);
    header.nonce.resize(NonceSize);
    if (ready()) {
        randombytes_buf(header.salt.data(), size_t(SaltSize));
        randombytes_buf(header.nonce.data(), size_t(NonceSize));
    }
    return header;
}

bool deriveKey(const QString &masterPassword, const Header &header, QByteArray *key)
{
    if (!ready())
        return false;
    // The password's UTF-8 is a copy of it like any other: wiped as soon as the key is made.
    QByteArray password = masterPassword.toUtf8();
    // Sized for crypto_pwhash to write into; callers go by the returned flag, not by what the key
    // holds.
    key->resize(KeySize);
    const bool derived
        = crypto_pwhash(reinterpret_cast<unsigned char *>(key->data()), size_t(KeySize),
                        password.constData(), size_t(password.size()),
                        reinterpret_cast<const unsigned char *>(header.salt.constData()),
                        header.parameters.opsLimit, size_t(header.parameters.memoryLimit),
                        crypto_pwhash_ALG_ARGON2ID13)
        == 0;
    // The wipe happens whether or not the derivation succeeded.
    if (!password.isEmpty())
        sodium_memzero(password.data(), size_t(password.size()));
    return derived;
}

bool open(QByteArrayView data, const Header &header, const QByteArray &key, QByteArray *legacy)
{
    if (!ready() || data.size() < HeaderSize + TagSize || key.size() != KeySize)
        return false;
    const QByteArray associated = header.bytes();
    // The header is rebuilt from the parsed fields and must match the file's bytes exactly. The
    // same bytes then serve as associated data, so a header edited after sealing fails the tag
    // check.
    if (QByteArrayView(associated) != data.first(HeaderSize))
        return false;
    const QByteArrayView sealed = data.sliced(HeaderSize);
    // The payload is the sealed part minus TagSize. The size check above keeps this from going
    // negative.
    legacy->resize(sealed.size() - TagSize);
    unsigned long long length = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char *>(legacy->data()), &length, nullptr,
            reinterpret_cast<const unsigned char *>(sealed.data()), quint64(sealed.size()),
            reinterpret_cast<const unsigned char *>(associated.constData()),
            quint64(associated.size()),
            reinterpret_cast<const unsigned char *>(header.nonce.constData()),
            reinterpret_cast<const unsigned char *>(key.constData()))
        != 0) {
        // When authentication fails, no decrypted bytes are handed back.
        legacy->clear();
        return false;
    }
    // Trimmed to the length libsodium reports.
    legacy->resize(qsizetype(length));
    return true;
}

QByteArray seal(QByteArrayView legacy, Header header, const QByteArray &key)
{
    // Each seal gets a fresh random nonce, even under the same key; XChaCha20's long nonce makes
    // random choice workable.
    header.nonce.resize(NonceSize);
    if (ready())
        randombytes_buf(header.nonce.data(), size_t(NonceSize));
    const QByteArray associated = header.bytes();
    QByteArray out = associated;
    // Layout: the header, then ciphertext the size of the payload, then the tag.
    out.resize(HeaderSize + legacy.size() + TagSize);
    unsigned long long length = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        reinterpret_cast<unsigned char *>(out.data() + HeaderSize), &length,
        reinterpret_cast<const unsigned char *>(legacy.data()), quint64(legacy.size()),
        reinterpret_cast<const unsigned char *>(associated.constData()), quint64(associated.size()),
        nullptr, reinterpret_cast<const unsigned char *>(header.nonce.constData()),
        reinterpret_cast<const unsigned char *>(key.constData()));
    // Trimmed to what libsodium reports writing: the payload's size plus TagSize, after the
    // header.
    out.resize(HeaderSize + qsizetype(length));
    return out;
}

} // namespace SealedVault

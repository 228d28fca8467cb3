/*
 * Supplies the hashing, HMAC, AES and key-derivation primitives that KdbxFile opens a KDBX
 * database with, and ProtectedStream, which undoes the inner stream cipher on protected values.
 * SHA-2 and HMAC come straight from libsodium. AES and Argon2 are reached through SystemLibrary
 * handles that are loaded on first use and kept for the process. Both key derivations refuse
 * damaged settings and costs above the caller's limits before doing any work, and they wipe their
 * copies of key material. ProtectedStream keeps its keystream position between apply calls, so
 * values must go through it in the order they were encrypted.
 */
#include "exchange/kdbxcrypto.h"

#include "exchange/kdbxfile.h"

#include "vault/systemlibrary.h"
#include "vault/wipe.h"

#include <argon2.h>
#include <openssl/evp.h>
#include <sodium.h>

namespace KdbxCrypto {

namespace {

// Reads little-endian from at most sizeof(Number) bytes, and a shorter array leaves the high bytes
// zero. So {0x00, 0x04} read as quint32 gives 1024, and an empty array gives 0.
template <typename Number>
Number numberOf(const QByteArray &bytes)
{
    Number value = 0;
    for (qsizetype i = 0; i < qsizetype(sizeof(Number)) && i < bytes.size(); ++i)
        value |= Number(uchar(bytes[i])) << (8 * i);
    return value;
}

// OpenSSL's AES and libargon2 are opened when a database that uses them is first read, rather
// than at every start.
SystemLibrary &cryptoLibrary()
{
    // A function-local static, so the library is loaded once, on the first call, and every later
    // caller shares the handle.
    static SystemLibrary library(CORVELLE_CRYPTO_LIBRARY);
    return library;
}

// Each pointer takes its type from the OpenSSL declaration through decltype, so calls through it
// are checked against the real signatures.
struct Aes
{
    decltype(&EVP_CIPHER_CTX_new) newContext;
    decltype(&EVP_CIPHER_CTX_free) freeContext;
    decltype(&EVP_CIPHER_CTX_set_padding) setPadding;
    decltype(&EVP_aes_256_ecb) ecb;
    decltype(&EVP_aes_256_cbc) cbc;
    decltype(&EVP_EncryptInit_ex) encryptInit;
    decltype(&EVP_EncryptUpdate) encryptUpdate;
    decltype(&EVP_DecryptInit_ex) decryptInit;
    decltype(&EVP_DecryptUpdate) decryptUpdate;
    decltype(&EVP_DecryptFinal_ex) decryptFinal;
};

// Null when the library or one of its functions cannot be had.
const Aes *openSsl()
{
    SystemLibrary &library = cryptoLibrary();
    // Resolved only once. Because both the table and complete are statics, a library missing at
    // the first call is not looked for again in this process.
    static const Aes functions {
        SYSTEM_FUNCTION(library, EVP_CIPHER_CTX_new),
        SYSTEM_FUNCTION(library, EVP_CIPHER_CTX_free),
        SYSTEM_FUNCTION(library, EVP_CIPHER_CTX_set_padding),
        SYSTEM_FUNCTION(library, EVP_aes_256_ecb),
        SYSTEM_FUNCTION(library, EVP_aes_256_cbc),
        SYSTEM_FUNCTION(library, EVP_EncryptInit_ex),
        SYSTEM_FUNCTION(library, EVP_EncryptUpdate),
        SYSTEM_FUNCTION(library, EVP_DecryptInit_ex),
        SYSTEM_FUNCTION(library, EVP_DecryptUpdate),
        SYSTEM_FUNCTION(library, EVP_DecryptFinal_ex),
    };
    static const bool complete = functions.newContext && functions.freeContext
        && functions.setPadding && functions.ecb && functions.cbc && functions.encryptInit
        && functions.encryptUpdate && functions.decryptInit && functions.decryptUpdate
        && functions.decryptFinal;
    return complete ? &functions : nullptr;
}

} // namespace

// error is written only on failure, and it must then be non-null.
bool aesAvailable(QString *error)
{
    if (openSsl())
        return true;
    *error = QStringLiteral("AES is not to be had: %1").arg(cryptoLibrary().problem());
    return false;
}

bool aes256CbcDecrypt(const QByteArray &key, const QByteArray &iv, QByteArrayView data, bool padded,
                      QByteArray *plain)
{
    const Aes *aes = openSsl();
    if (!aes)
        return false;
    // The 16 spare bytes leave room for what the update and final steps write together. The size
    // is trimmed once they are done.
    plain->resize(data.size() + (padded ? 16 : 0));
    auto *out = reinterpret_cast<unsigned char *>(plain->data());
    EVP_CIPHER_CTX *context = aes->newContext();
    int written = 0;
    int last = 0;
    // Each step runs only when the one before succeeded. Turning padding off matters: with it on,
    // DecryptUpdate holds back the last block for DecryptFinal, which is never called when padded
    // is false.
    const bool done = context
        && aes->decryptInit(context, aes->cbc(), nullptr,
                            reinterpret_cast<const unsigned char *>(key.constData()),
                            reinterpret_cast<const unsigned char *>(iv.constData()))
            == 1
        && (padded || aes->setPadding(context, 0) == 1)
        && aes->decryptUpdate(context, out, &written,
                              reinterpret_cast<const unsigned char *>(data.data()),
                              int(data.size()))
            == 1
        && (!padded || aes->decryptFinal(context, out + written, &last) == 1);
    aes->freeContext(context);
    // A partly decrypted result is wiped before it is emptied, so no plaintext is left in the
    // buffer.
    if (!done) {
        wipe(*plain);
        plain->clear();
        return false;
    }
    // For 48 padded bytes whose last block ends in four 0x04 bytes, written is 32 and last is 12,
    // so plain keeps 44 bytes.
    plain->resize(written + last);
    return true;
}

QByteArray sha256(const QByteArray &data)
{
    QByteArray hash(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256(reinterpret_cast<unsigned char *>(hash.data()),
                       reinterpret_cast<const unsigned char *>(data.constData()),
                       quint64(data.size()));
    return hash;
}

QByteArray sha512(const QByteArray &data)
{
    QByteArray hash(crypto_hash_sha512_BYTES, '\0');
    crypto_hash_sha512(reinterpret_cast<unsigned char *>(hash.data()),
                       reinterpret_cast<const unsigned char *>(data.constData()),
                       quint64(data.size()));
    return hash;
}

QByteArray hmacSha256(const QByteArray &key, const QByteArray &data)
{
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char *>(key.constData()),
                                size_t(key.size()));
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char *>(data.constData()),
                                  quint64(data.size()));
    QByteArray mac(crypto_auth_hmacsha256_BYTES, '\0');
    crypto_auth_hmacsha256_final(&state, reinterpret_cast<unsigned char *>(mac.data()));
    return mac;
}

// The sizes are compared openly first. Only contents of equal length go through sodium_memcmp,
// whose time does not depend on where they differ.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    return a.size() == b.size()
        && sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

// The seed becomes the AES-256 key, so it must be 32 bytes. The rounds are checked against
// mostRounds before any encryption starts.
bool aesKdf(const QByteArray &key, const QByteArray &seed, quint64 rounds, quint64 mostRounds,
            QByteArray *out, QString *error)
{
    if (seed.size() != 32) {
        *error = u"its key derivation settings are damaged"_qs;
        return false;
    }
    if (rounds > mostRounds) {
        *error = QStringLiteral("it asks for %1 rounds of key derivation, more than any database "
                                "Corvelle opens")
                     .arg(rounds);
        return false;
    }
    const Aes *aes = openSsl();
    if (!aes)
        return aesAvailable(error);
    // Each round encrypts the 32 bytes in place in ECB mode, that is, two 16-byte blocks
    // independently, so key is expected to be 32 bytes long.
    QByteArray block = key;
    EVP_CIPHER_CTX *context = aes->newContext();
    bool done = context
        && aes->encryptInit(context, aes->ecb(), nullptr,
                            reinterpret_cast<const unsigned char *>(seed.constData()), nullptr)
            == 1
        && aes->setPadding(context, 0) == 1;
    auto *bytes = reinterpret_cast<unsigned char *>(block.data());
    // With rounds 0 the loop never runs, and the result is simply the SHA-256 of key.
    for (quint64 round = 0; done && round < rounds; ++round) {
        int written = 0;
        done = aes->encryptUpdate(context, bytes, &written, bytes, 32) == 1;
    }
    aes->freeContext(context);
    if (!done) {
        *error = u"the key could not be derived"_qs;
        return false;
    }
    *out = sha256(block);
    wipe(block);
    return true;
}

// Every number is read little-endian from the dictionary bytes. M is in bytes and is passed to
// libargon2 in KiB, so an M of 67108864 gives an m_cost of 65536.
bool argon2Kdf(const QByteArray &key, const QHash<QString, QByteArray> &settings, bool id,
               const Argon2Limits &limits, QByteArray *out, QString *error)
{
    const QByteArray salt = settings.value(u"S"_qs);
    const quint32 lanes = numberOf<quint32>(settings.value(u"P"_qs));
    const quint64 memory = numberOf<quint64>(settings.value(u"M"_qs));
    const quint64 iterations = numberOf<quint64>(settings.value(u"I"_qs));
    const quint32 version = numberOf<quint32>(settings.value(u"V"_qs));
    // 8 * 1024 bytes is the least memory accepted, and only versions 0x10 and 0x13 pass. The
    // limits are checked before libargon2 is even loaded.
    if (salt.isEmpty() || lanes == 0 || iterations == 0 || memory < 8 * 1024
        || (version != 0x10 && version != 0x13)) {
        *error = u"its key derivation settings are damaged"_qs;
        return false;
    }
    if (memory > limits.memory || iterations > limits.iterations || lanes > limits.lanes) {
        *error = u"its key derivation asks for more memory or time than any database Corvelle "
                 "opens"_qs;
        return false;
    }
    static SystemLibrary library(CORVELLE_ARGON2_LIBRARY);
    static const auto derive = SYSTEM_FUNCTION(library, argon2_ctx);
    static const auto message = SYSTEM_FUNCTION(library, argon2_error_message);
    if (!derive || !message) {
        *error = QStringLiteral("Argon2 is not to be had: %1").arg(library.problem());
        return false;
    }
    // argon2_context takes non-const pointers, so the password, salt, secret and associated data
    // are handed over as local copies. An empty secret or empty associated data is passed as null.
    QByteArray password = key;
    QByteArray secret = settings.value(u"K"_qs);
    QByteArray associated = settings.value(u"A"_qs);
    QByteArray saltCopy = salt;
    out->resize(32);
    argon2_context context {};
    context.out = reinterpret_cast<uint8_t *>(out->data());
    context.outlen = 32;
    context.pwd = reinterpret_cast<uint8_t *>(password.data());
    context.pwdlen = uint32_t(password.size());
    context.salt = reinterpret_cast<uint8_t *>(saltCopy.data());
    context.saltlen = uint32_t(saltCopy.size());
    context.secret = secret.isEmpty() ? nullptr : reinterpret_cast<uint8_t *>(secret.data());
    context.secretlen = uint32_t(secret.size());
    context.ad = associated.isEmpty() ? nullptr : reinterpret_cast<uint8_t *>(associated.data());
    context.adlen = uint32_t(associated.size());
    context.t_cost = uint32_t(iterations);
    context.m_cost = uint32_t(memory / 1024);
    context.lanes = lanes;
    context.threads = lanes;
    context.version = version;
    context.flags = ARGON2_DEFAULT_FLAGS;
    const int result = derive(&context, id ? Argon2_id : Argon2_d);
    wipe(password);
    if (result != ARGON2_OK) {
        *error = QStringLiteral("the key could not be derived: %1")
                     .arg(QString::fromUtf8(message(result)));
        return false;
    }
    return true;
}

} // namespace KdbxCrypto

// For Salsa20 the key is the SHA-256 of the stream key, used with a fixed eight-byte nonce. For
// ChaCha20 the SHA-512 is split into a 32-byte key and a 12-byte nonce taken from the next bytes.
// Any other cipher leaves both empty.
ProtectedStream::ProtectedStream(Cipher cipher, const QByteArray &key)
    : m_cipher(cipher)
{
    if (cipher == Cipher::Salsa20) {
        m_key = KdbxCrypto::sha256(key);
        m_nonce = QByteArray::fromHex("e830094b97205d2a");
    } else if (cipher == Cipher::ChaCha20) {
        QByteArray hash = KdbxCrypto::sha512(key);
        m_key = hash.left(32);
        m_nonce = hash.mid(32, 12);
        wipe(hash);
    }
}

ProtectedStream::~ProtectedStream()
{
    wipe(m_key);
    wipe(m_block);
}

// The keystream is made 64 bytes at a time by encrypting a zero block at counter m_blockIndex, and
// m_used carries over between calls. If a 40-byte value used bytes 0 to 39 of a block, a following
// 30-byte value takes that block's last 24 bytes and 6 bytes of the next. Cipher::None returns the
// value unchanged.
QByteArray ProtectedStream::apply(const QByteArray &value)
{
    QByteArray result = value;
    if (m_cipher == Cipher::None)
        return result;
    for (qsizetype i = 0; i < result.size(); ++i) {
        if (m_used == 64) {
            m_block = QByteArray(64, '\0');
            auto *block = reinterpret_cast<unsigned char *>(m_block.data());
            const auto *key = reinterpret_cast<const unsigned char *>(m_key.constData());
            const auto *nonce = reinterpret_cast<const unsigned char *>(m_nonce.constData());
            if (m_cipher == Cipher::Salsa20)
                crypto_stream_salsa20_xor_ic(block, block, 64, nonce, m_blockIndex, key);
            else
                crypto_stream_chacha20_ietf_xor_ic(block, block, 64, nonce, uint32_t(m_blockIndex),
                                                   key);
            ++m_blockIndex;
            m_used = 0;
        }
        result[i] = char(result[i] ^ m_block[m_used++]);
    }
    return result;
}

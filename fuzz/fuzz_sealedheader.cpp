// The sealed vault's header reader on any bytes: it never fails, and a header it accepts names
// parameters this machine can use. No key is derived here; that is the header's job to allow.

#include "vault/sealedvault.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    SealedVault::Header header;
    QString error;
    if (!SealedVault::readHeader(bytes, &header, &error)) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    if (header.salt.size() != SealedVault::SaltSize || header.nonce.size() != SealedVault::NonceSize
        || header.parameters.opsLimit < 1 || header.bytes() != bytes.first(SealedVault::HeaderSize))
        std::abort();
    // With a made-up key nothing opens.
    QByteArray legacy;
    if (SealedVault::open(bytes, header, QByteArray(SealedVault::KeySize, '\x5a'), &legacy))
        std::abort();
    return 0;
}

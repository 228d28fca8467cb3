// KeePass databases on any bytes: the header, its key derivation settings, the blocks and the
// inner header (with small limits on the key derivation, so that a run stays quick), and the XML
// reader with a protected-value stream on any document. Nothing may crash, hang or read out of
// bounds; a refusal always says why.

#include "exchange/kdbxfile.h"
#include "exchange/keepassxml.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    KdbxFile::Limits small;
    small.aesRounds = 64;
    small.argon2Memory = 64 * 1024;
    small.argon2Iterations = 2;
    small.argon2Lanes = 2;
    KdbxFile::Opened opened;
    QString error;
    const KdbxFile::Result result
        = KdbxFile::open(QByteArray::fromHex("03d9a29a67fb4bb5") + bytes, u"password"_qs,
                         KdbxFile::keyFileHash(bytes.left(80)), &opened, &error, small);
    if (result == KdbxFile::Result::Unusable && error.isEmpty()) {
        std::fprintf(stderr, "a database refused without a reason\n");
        std::abort();
    }

    ProtectedStream stream(ProtectedStream::Cipher::Salsa20, "key");
    ImportBatch batch;
    error.clear();
    if (!KeePassXml::read(bytes, &stream, &batch, &error) && error.isEmpty()) {
        std::fprintf(stderr, "an XML file refused without a reason\n");
        std::abort();
    }
    return 0;
}

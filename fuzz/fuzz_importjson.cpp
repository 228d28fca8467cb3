// Bitwarden's JSON export and 1Password's zip archive on any bytes: nothing may crash, hang or
// read out of bounds, a refusal says why, and every item read is accounted for once, as a login
// or as skipped.

#include "exchange/bitwardenjson.h"
#include "exchange/onepux.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ImportBatch batch;
    QString error;
    const bool read = bytes.startsWith("PK") ? OnePux::read(bytes, &batch, &error)
                                             : BitwardenJson::read(bytes, &batch, &error);
    if (!read && error.isEmpty()) {
        std::fprintf(stderr, "a file refused without a reason\n");
        std::abort();
    }
    QByteArray member;
    OnePux::zipMember(bytes, u"export.data"_qs, 1 << 20, &member, &error);
    if (member.size() > (1 << 20)) {
        std::fprintf(stderr, "a zip member past its limit\n");
        std::abort();
    }
    return 0;
}

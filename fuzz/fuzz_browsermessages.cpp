// The browser host's reader on any bytes: the frames the browser sends, one after another, and
// the requests in them. Besides not crashing, a frame is never read past its length or past the
// limit, and a request that is taken reads back the same from what the host hands on.

#include "host/nativemessages.h"
#include "vault/browserrequest.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "browser message reader broken: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArrayView left(reinterpret_cast<const char *>(data), qsizetype(size));
    for (;;) {
        QByteArray message;
        qsizetype used = 0;
        const NativeMessages::Take taken
            = NativeMessages::take(left, BrowserRequest::LongestRequest, &message, &used);
        if (taken != NativeMessages::Take::Complete)
            break;
        if (used > left.size() || message.size() > BrowserRequest::LongestRequest
            || used != message.size() + 4)
            fail("a frame read past its length");
        left = left.sliced(used);
        for (const bool fromCorvelle : { false, true }) {
            QByteArray refusal;
            std::optional<BrowserRequest> request
                = BrowserRequest::parse(message, fromCorvelle, &refusal);
            if (!request) {
                if (refusal.isEmpty())
                    fail("a refusal without an answer");
                continue;
            }
            request->browser = QStringLiteral("Chromium");
            const std::optional<BrowserRequest> again
                = BrowserRequest::parse(request->toJson(), true, &refusal);
            if (!again || again->toJson() != request->toJson())
                fail("a taken request reads back otherwise");
        }
    }
    return 0;
}

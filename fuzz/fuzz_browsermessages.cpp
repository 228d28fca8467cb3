// The browser host's reader on any bytes: the frames the browser sends, one after another, and
// the requests in them as the host relays them and Corvelle reads them. Besides not crashing, a
// frame is never read past its length or past the limit, and a request that is taken reads back
// the same from what the host would hand on.

#include "host/browserhost.h"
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
    std::string_view left(reinterpret_cast<const char *>(data), size);
    for (;;) {
        std::string message;
        size_t used = 0;
        const NativeMessages::Take taken
            = NativeMessages::take(left, BrowserHost::LongestRequest, &message, &used);
        if (taken != NativeMessages::Take::Complete)
            break;
        if (used > left.size() || message.size() > BrowserHost::LongestRequest
            || used != message.size() + 4)
            fail("a frame read past its length");
        left.remove_prefix(used);
        // What the host would relay, Corvelle reads.
        if (message.find('\n') != std::string::npos)
            continue;
        QByteArray refusal;
        const std::optional<BrowserRequest> request = BrowserRequest::fromChannel(
            QByteArray("Chromium " + QByteArray::fromStdString(message)), &refusal);
        if (!request) {
            if (refusal.isEmpty())
                fail("a refusal without an answer");
            continue;
        }
        const std::optional<BrowserRequest> again = BrowserRequest::fromChannel(
            request->toChannel().sliced(BrowserRequest::ChannelWord.size()), &refusal);
        if (!again || again->toChannel() != request->toChannel())
            fail("a taken request reads back otherwise");
    }
    return 0;
}

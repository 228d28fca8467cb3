/*
 * Reads and writes the browser's length-prefixed messages on file descriptors and wipes buffers
 * that held them. read hands what has arrived to take until one whole message is there; write
 * sends frame's bytes in full.
 */
#include "host/nativemessages.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <sodium.h>
#include <unistd.h>

namespace NativeMessages {

namespace {

constexpr size_t HeaderSize = 4;

} // namespace

void wipe(std::string &secret)
{
    if (!secret.empty())
        sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

Take take(std::string_view arrived, size_t longest, std::string *message, size_t *used)
{
    if (arrived.size() < HeaderSize)
        return Take::NeedMore;
    uint32_t length = 0;
    std::memcpy(&length, arrived.data(), HeaderSize);
    if (length > longest)
        return Take::TooLarge;
    // The subtraction cannot wrap, as four bytes are there. Header 05 00 00 00 on a little-endian
    // machine waits for five more bytes, and used becomes 9.
    if (arrived.size() - HeaderSize < length)
        return Take::NeedMore;
    message->assign(arrived.substr(HeaderSize, length));
    *used = HeaderSize + length;
    return Take::Complete;
}

std::string frame(std::string_view message)
{
    const auto length = uint32_t(message.size());
    std::string bytes(HeaderSize, '\0');
    std::memcpy(bytes.data(), &length, HeaderSize);
    bytes.append(message);
    return bytes;
}

bool read(int fd, size_t longest, std::string *message, bool *tooLarge)
{
    *tooLarge = false;
    std::string arrived;
    arrived.reserve(4096);
    char buffer[4096];
    for (;;) {
        size_t used = 0;
        switch (take(arrived, longest, message, &used)) {
        case Take::Complete:
            // Any bytes after the first message go with the rest of arrived; one call takes one
            // message.
            wipe(arrived);
            return true;
        case Take::TooLarge:
            *tooLarge = true;
            return false;
        case Take::NeedMore:
            break;
        }
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        // A read of 0 means the pipe closed before a whole message came.
        if (count <= 0) {
            wipe(arrived);
            return false;
        }
        arrived.append(buffer, size_t(count));
        sodium_memzero(buffer, sizeof buffer);
    }
}

bool write(int fd, std::string_view message)
{
    std::string bytes = frame(message);
    std::string_view left = bytes;
    while (!left.empty()) {
        const ssize_t written = ::write(fd, left.data(), left.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A write of 0, or an error other than EINTR, stops the loop, and the result says the
        // frame was only partly sent.
        if (written <= 0)
            break;
        left.remove_prefix(size_t(written));
    }
    const bool whole = left.empty();
    wipe(bytes);
    return whole;
}

} // namespace NativeMessages

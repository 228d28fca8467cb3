#pragma once

#include <string>
#include <string_view>

// The browsers' native messaging frames: each message is its length, four bytes in the machine's
// own byte order, followed by that many bytes of UTF-8 JSON.
namespace NativeMessages {

enum class Take { Complete, NeedMore, TooLarge };

// Takes one message from the front of what arrived so far: Complete with the message and the
// bytes it used; NeedMore while it is still arriving; TooLarge when its length passes the limit
// (nothing of it is read then).
Take take(std::string_view arrived, size_t longest, std::string *message, size_t *used);

// The frame for a message.
std::string frame(std::string_view message);

// Reads one message from a file descriptor (the browser's pipe): false at its end, or when it is
// larger than the limit (tooLarge).
bool read(int fd, size_t longest, std::string *message, bool *tooLarge);
// Writes one message whole; false when the browser has gone.
bool write(int fd, std::string_view message);

// Overwrites a buffer that held a secret.
void wipe(std::string &secret);

} // namespace NativeMessages

#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The browsers' native messaging frames: each message is its length, four bytes in the machine's
// own byte order, followed by that many bytes of UTF-8 JSON.
namespace NativeMessages {

enum class Take { Complete, NeedMore, TooLarge };

// Takes one message from the front of what arrived so far: Complete with the message and the
// bytes it used; NeedMore while it is still arriving; TooLarge when its length passes the limit
// (nothing of it is read then).
Take take(QByteArrayView arrived, qsizetype longest, QByteArray *message, qsizetype *used);

// The frame for a message.
QByteArray frame(QByteArrayView message);

// Reads one message from a file descriptor (the browser's pipe): false at its end, or when it is
// larger than the limit (tooLarge).
bool read(int fd, qsizetype longest, QByteArray *message, bool *tooLarge);
// Writes one message whole; false when the browser has gone.
bool write(int fd, QByteArrayView message);

} // namespace NativeMessages

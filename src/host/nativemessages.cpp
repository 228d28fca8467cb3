#include "host/nativemessages.h"

#include "vault/wipe.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace NativeMessages {

namespace {

constexpr qsizetype HeaderSize = 4;

quint32 lengthOf(QByteArrayView header)
{
    quint32 length = 0;
    std::memcpy(&length, header.data(), HeaderSize);
    return length;
}

} // namespace

Take take(QByteArrayView arrived, qsizetype longest, QByteArray *message, qsizetype *used)
{
    if (arrived.size() < HeaderSize)
        return Take::NeedMore;
    const quint32 length = lengthOf(arrived.first(HeaderSize));
    if (qsizetype(length) > longest)
        return Take::TooLarge;
    if (arrived.size() - HeaderSize < qsizetype(length))
        return Take::NeedMore;
    *message = arrived.sliced(HeaderSize, length).toByteArray();
    *used = HeaderSize + length;
    return Take::Complete;
}

QByteArray frame(QByteArrayView message)
{
    const quint32 length = quint32(message.size());
    QByteArray bytes(HeaderSize, Qt::Uninitialized);
    std::memcpy(bytes.data(), &length, HeaderSize);
    return bytes + message;
}

bool read(int fd, qsizetype longest, QByteArray *message, bool *tooLarge)
{
    *tooLarge = false;
    QByteArray arrived;
    char buffer[4096];
    for (;;) {
        qsizetype used = 0;
        switch (take(arrived, longest, message, &used)) {
        case Take::Complete:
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
        if (count <= 0) {
            wipe(arrived);
            return false;
        }
        arrived.append(buffer, count);
        std::memset(buffer, 0, sizeof buffer);
    }
}

bool write(int fd, QByteArrayView message)
{
    QByteArray bytes = frame(message);
    QByteArrayView left = bytes;
    while (!left.isEmpty()) {
        const ssize_t written = ::write(fd, left.data(), size_t(left.size()));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        left = left.sliced(written);
    }
    wipe(bytes);
    return left.isEmpty();
}

} // namespace NativeMessages

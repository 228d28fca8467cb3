#pragma once

#include <QByteArray>
#include <QString>

#include <sodium.h>

// Overwrites a secret before it is let go: a key, a password's encoding, an unsealed image.
inline void wipe(QByteArray &secret)
{
    if (!secret.isEmpty())
        sodium_memzero(secret.data(), size_t(secret.size()));
}

// The same for text, which is left empty.
inline void wipe(QString &text)
{
    if (!text.isEmpty())
        sodium_memzero(text.data(), size_t(text.size()) * sizeof(QChar));
    text.clear();
}

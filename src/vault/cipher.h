#pragma once

#include <QByteArray>
#include <QString>

// The vault's keyless byte cipher. Every code-page byte below 128 gains 128 and every byte above
// 128 loses 128; byte 128 and byte 0 swap, so the cipher is its own inverse on all 256 values.
namespace Cipher {

constexpr uchar cipherByte(uchar byte)
{
    return byte ^ 0x80;
}

QByteArray cipherBytes(QByteArrayView bytes);

// The text's code-page bytes, ciphered, appended to out.
void appendCiphered(QByteArray &out, QStringView text);

// Deciphers one raw line of the vault file into text.
QString decipherLine(QByteArrayView line);

} // namespace Cipher

// Ciphers (and, applied again, deciphers) a text through its Windows-1252 bytes.
QString CipherText(const QString &text);

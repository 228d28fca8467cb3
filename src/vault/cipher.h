#pragma once

#include "vault/codepage1252.h"

#include <QByteArray>
#include <QString>

#include <array>

// The vault's keyless byte cipher. Every code-page byte below 128 gains 128 and every byte above
// 128 loses 128; byte 128 and byte 0 swap, so the cipher is its own inverse on all 256 values.
namespace Cipher {

constexpr uchar cipherByte(uchar byte)
{
    return byte ^ 0x80;
}

// Ciphered byte to character in one look-up: the cipher and the code page together.
inline constexpr std::array<char16_t, 256> DecipherTable = [] {
    std::array<char16_t, 256> table {};
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = Codepage1252::toUnicodeValue(cipherByte(uchar(byte)));
    return table;
}();

// Character to ciphered byte; false when the code page has no byte for it.
inline bool cipherCharacter(char16_t character, uchar *byte)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        *byte = cipherByte(uchar(character));
        return true;
    }
    if (!Codepage1252::fromUnicode(character, byte))
        return false;
    *byte = cipherByte(*byte);
    return true;
}

QByteArray cipherBytes(QByteArrayView bytes);

// The text's code-page bytes, ciphered, appended to out.
void appendCiphered(QByteArray &out, QStringView text);

// Deciphers one raw line of the vault file into text.
QString decipherLine(QByteArrayView line);

} // namespace Cipher

// Ciphers (and, applied again, deciphers) a text through its Windows-1252 bytes.
QString CipherText(const QString &text);

/*
 * Converts between text and Windows-1252 bytes: fromUnicode maps one character, and decode, encode
 * and firstUnencodable apply toUnicode or fromUnicode across a whole text.
 */
#include "vault/codepage1252.h"

namespace Codepage1252 {

bool fromUnicode(char16_t character, uchar *byte)
{
    // ASCII and A0 to FF have the same value in both, so only 80 to 9F need the table.
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        *byte = uchar(character);
        return true;
    }
    // A character's index in HighControls is its byte less 0x80; the C1 controls listed there map
    // back to themselves.
    for (size_t i = 0; i < std::size(HighControls); ++i) {
        if (HighControls[i] == character) {
            *byte = uchar(0x80 + i);
            return true;
        }
    }
    return false;
}

QString decode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes)
        *out++ = toUnicode(uchar(byte));
    return text;
}

QByteArray encode(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (const QChar character : text) {
        uchar byte;
        *out++ = fromUnicode(character.unicode(), &byte) ? char(byte) : '?';
    }
    return bytes;
}

qsizetype firstUnencodable(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        uchar byte;
        // Each step reads one UTF-16 unit, so a surrogate half has no byte and its index is
        // returned.
        if (!fromUnicode(text[i].unicode(), &byte))
            return i;
    }
    return -1;
}

} // namespace Codepage1252

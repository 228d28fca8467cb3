#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the code page of the vaults written on Western Windows systems. The five bytes the
// code page leaves undefined (81, 8D, 8F, 90, 9D) map to the C1 controls of the same value, so
// that every byte sequence decodes and encodes back to itself.
namespace Codepage1252 {

// Bytes 80 to 9F; the rest of the code page is Latin-1.
inline constexpr char16_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

// The five bytes the code page leaves undefined.
constexpr bool isUndefined(uchar byte)
{
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

constexpr char16_t toUnicodeValue(uchar byte)
{
    return byte >= 0x80 && byte <= 0x9F ? HighControls[byte - 0x80] : char16_t(byte);
}

inline QChar toUnicode(uchar byte)
{
    return QChar(toUnicodeValue(byte));
}

// False when the character has no byte in the code page.
bool fromUnicode(char16_t character, uchar *byte);

QString decode(QByteArrayView bytes);

// Characters without a byte become '?'. Callers that must not lose text check first with
// firstUnencodable().
QByteArray encode(QStringView text);

// Index of the first character that has no byte in the code page, or -1.
qsizetype firstUnencodable(QStringView text);

} // namespace Codepage1252

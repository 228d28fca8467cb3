#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the code page of the vaults written on Western Windows systems. The five bytes the
// code page leaves undefined (81, 8D, 8F, 90, 9D) map to the C1 controls of the same value, so
// that every byte sequence decodes and encodes back to itself.
namespace Codepage1252 {

QChar toUnicode(uchar byte);

// False when the character has no byte in the code page.
bool fromUnicode(char16_t character, uchar *byte);

QString decode(QByteArrayView bytes);

// Characters without a byte become '?'. Callers that must not lose text check first with
// firstUnencodable().
QByteArray encode(QStringView text);

// Index of the first character that has no byte in the code page, or -1.
qsizetype firstUnencodable(QStringView text);

} // namespace Codepage1252

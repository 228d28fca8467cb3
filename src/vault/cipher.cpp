#include "vault/cipher.h"

namespace Cipher {

QByteArray cipherBytes(QByteArrayView bytes)
{
    QByteArray out(bytes.size(), Qt::Uninitialized);
    char *target = out.data();
    for (const char byte : bytes)
        *target++ = char(cipherByte(uchar(byte)));
    return out;
}

void appendCiphered(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char *target = out.data() + start;
    for (const QChar character : text) {
        uchar byte;
        if (!cipherCharacter(character.unicode(), &byte))
            byte = cipherByte('?');
        *target++ = char(byte);
    }
}

QString decipherLine(QByteArrayView line)
{
    QString text(line.size(), Qt::Uninitialized);
    char16_t *target = reinterpret_cast<char16_t *>(text.data());
    for (const char byte : line)
        *target++ = DecipherTable[uchar(byte)];
    return text;
}

} // namespace Cipher

QString CipherText(const QString &text)
{
    QByteArray ciphered;
    Cipher::appendCiphered(ciphered, text);
    return Codepage1252::decode(ciphered);
}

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
    cipherInto(out.data() + start, text.utf16(), text.size());
}

QString decipherLine(QByteArrayView line)
{
    QString text(line.size(), Qt::Uninitialized);
    decipherInto(reinterpret_cast<char16_t *>(text.data()), line.data(), line.size());
    return text;
}

} // namespace Cipher

QString CipherText(const QString &text)
{
    QByteArray ciphered;
    Cipher::appendCiphered(ciphered, text);
    return Codepage1252::decode(ciphered);
}

#include "vault/vaultshape.h"

#include "vault/cipher.h"
#include "vault/sealedvault.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>

namespace VaultShape {

namespace {

// "|||" as it stands in the file.
constexpr char CipheredBar = char(Cipher::cipherByte('|'));
constexpr char Separator[] = { CipheredBar, CipheredBar, CipheredBar };

// A ciphered byte that deciphers to a control character, which no field of a vault holds.
bool isCipheredControl(char byte)
{
    return uchar(byte) >= 0x80 && uchar(byte) <= 0x9F;
}

// Whether the lines at the start of a file that does not end as a save does are those of a vault
// whose end is missing: a master password of text, then records that each hold their separators.
// The last line of the head may be cut anywhere and is not judged.
bool beginsLikeVault(QByteArrayView head, bool headIsAll)
{
    const qsizetype firstEnd = head.indexOf('\r');
    const QByteArrayView first = firstEnd < 0 ? head : head.first(firstEnd);
    if (first.isEmpty() || std::any_of(first.begin(), first.end(), isCipheredControl))
        return false;
    // A line end of another kind (a text file's lone LF) in the first line: not ours, unless it
    // is where the file was cut.
    if (firstEnd < 0)
        return headIsAll && !first.contains('\n');
    QByteArrayView rest = head.sliced(firstEnd + 1);
    if (rest.startsWith('\n'))
        rest = rest.sliced(1);
    for (qsizetype end = rest.indexOf('\r'); end >= 0; end = rest.indexOf('\r')) {
        const QByteArrayView line = rest.first(end);
        if (!line.isEmpty() && line != " " && !line.contains(QByteArrayView(Separator, 3)))
            return false;
        rest = rest.sliced(end + 1);
        if (rest.startsWith('\n'))
            rest = rest.sliced(1);
    }
    return true;
}

} // namespace

Shape of(QByteArrayView head, QByteArrayView tail, qint64 size)
{
    if (size == 0)
        return Shape::Empty;
    if (size > LargestFile)
        return Shape::TooLarge;
    if (SealedVault::beginsLikeSealed(head))
        return SealedVault::isSealed(head) ? Shape::Sealed : Shape::CutShort;
    const bool headIsAll = head.size() == size;
    if (tail.endsWith("\r\n")) {
        if (size == 2)
            return Shape::NoMasterPassword;
        const qsizetype firstEnd = head.indexOf('\r');
        if (firstEnd == 0)
            return beginsLikeVault(head.sliced(2), headIsAll) ? Shape::NoMasterPassword
                                                              : Shape::NotAVault;
        // The master password's line alone: no other CR in the file.
        if (headIsAll && firstEnd == size - 2)
            return beginsLikeVault(head, true) ? Shape::NoEntries : Shape::NotAVault;
        if (tail.endsWith("\r\n\r\n"))
            return beginsLikeVault(head, headIsAll) ? Shape::Whole : Shape::NotAVault;
    }
    return beginsLikeVault(head, headIsAll) ? Shape::CutShort : Shape::NotAVault;
}

Shape of(QByteArrayView data)
{
    return of(data.first(std::min(data.size(), HeadSize)), data.last(std::min(data.size(), 4LL)),
              data.size());
}

bool inspect(QFile &file, Shape *shape, qint64 *size, QByteArray *head, QString *error)
{
    *size = file.size();
    head->clear();
    QByteArray tail;
    if (*size > 0 && *size <= LargestFile) {
        *head = file.read(HeadSize);
        if (*size > 4 && !file.seek(*size - 4)) {
            *error = file.errorString();
            return false;
        }
        tail = *size > 4 ? file.read(4) : *head;
        if (file.error() != QFileDevice::NoError) {
            *error = file.errorString();
            return false;
        }
    }
    *shape = of(*head, tail, *size);
    return true;
}

bool refused(Shape shape, qint64 size, QByteArrayView data, QString *reason)
{
    if (shape == Shape::Whole || shape == Shape::Sealed)
        return false;
    SealedVault::Header header;
    if (shape != Shape::CutShort || !SealedVault::beginsLikeSealed(data)
        || SealedVault::readHeader(data, &header, reason))
        *reason = problem(shape, size);
    return true;
}

Check check(QFile &file, QString *reason)
{
    if (!file.isOpen() && !file.open(QIODevice::ReadOnly)) {
        *reason = file.errorString();
        return Check::Unreadable;
    }
    Shape shape = Shape::Whole;
    qint64 size = 0;
    QByteArray head;
    if (!inspect(file, &shape, &size, &head, reason))
        return Check::Unreadable;
    return refused(shape, size, head, reason) ? Check::Refused : Check::Whole;
}

Check check(const QString &path, QString *reason)
{
    QFile file(path);
    return check(file, reason);
}

QString problem(Shape shape, qint64 size)
{
    switch (shape) {
    case Shape::Whole:
    case Shape::Sealed:
        return {};
    case Shape::Empty:
        return QCoreApplication::translate("VaultShape",
                                           "the file is empty: it is not a Corvelle vault");
    case Shape::NoMasterPassword:
        return QCoreApplication::translate(
            "VaultShape",
            "the file is a new vault from before its master password was chosen: it holds no "
            "entries");
    case Shape::NoEntries:
        return QCoreApplication::translate(
            "VaultShape",
            "the file holds a master password and no entries, as a vault does before its first "
            "save, or one cut short after its first line");
    case Shape::CutShort:
        return QCoreApplication::translate(
            "VaultShape",
            "the file is cut short: it does not end as every saved vault ends, so entries may be "
            "missing from it");
    case Shape::NotAVault:
        return QCoreApplication::translate("VaultShape", "the file is not a Corvelle vault");
    case Shape::TooLarge:
        return QCoreApplication::translate(
                   "VaultShape",
                   "the file is %1 MB, far larger than any vault: it is not a Corvelle vault")
            .arg(size >> 20);
    }
    return {};
}

} // namespace VaultShape

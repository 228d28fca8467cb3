#pragma once

#include <QByteArrayView>
#include <QString>

class QFile;

// What a file offered as another version of the vault (a backup, a copy a sync tool left, the
// file another program wrote) is, told from its size, its first bytes and its last ones before it
// is read whole. Every save ends the file the same way, so a file cut short by a full disk, a
// killed copy or a sync tool that gave up half-way is known by its end; a file that was never a
// vault (a CSV, a text file, random bytes) is known by its lines.
namespace VaultShape {

enum class Shape {
    Whole, // ends as a save ends the file: it can be merged or restored
    Sealed, // a whole sealed header: its seal tells whether the rest is whole
    Empty,
    NoMasterPassword, // the two bytes of a vault made before its master password was chosen
    NoEntries, // the master password's line alone, as a vault is before its first save
    CutShort,
    NotAVault,
    TooLarge,
};

// Far more than the records of the most entries the list holds: anything larger is not a vault,
// and is refused before it is read.
inline constexpr qint64 LargestFile = qint64(1) << 30;
// How much of a file's beginning tells what it is.
inline constexpr qsizetype HeadSize = 64 * 1024;

// head is the file's first HeadSize bytes (all of a smaller file), tail its last four.
Shape of(QByteArrayView head, QByteArrayView tail, qint64 size);
Shape of(QByteArrayView data);
// Reads what tells the shape of the open file (head is given its first bytes); false, with the
// system's reason, when it cannot be read.
bool inspect(QFile &file, Shape *shape, qint64 *size, QByteArray *head, QString *error);
// Why a version of that shape is not merged or restored, for the user: empty for Whole and
// Sealed.
QString problem(Shape shape, qint64 size);
// Whether bytes of that shape (a whole file, or its head) are refused as a version, with why; a
// sealed header that is cut short says so in the seal's own words.
bool refused(Shape shape, qint64 size, QByteArrayView data, QString *reason);

enum class Check { Whole, Refused, Unreadable };
// The file looked at as refused() does, before it is read whole; it is opened when it is not.
Check check(QFile &file, QString *reason);
Check check(const QString &path, QString *reason);

} // namespace VaultShape

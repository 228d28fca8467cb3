/*
 * Writes a file whole through a temporary file beside it. write() resolves links with finalPath
 * and makes an owner-only temporary named with random hex digits. It then writes and syncs the
 * data, closes the file, renames it over the target and syncs the folder. isUnfinishedSave matches
 * exactly the names write() makes, so leftovers of a killed save can be found. reasonFor turns a
 * saved errno into the message that each failure hands back.
 */
#include "vault/atomicfile.h"

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

// Sixteen hex digits come from eight random bytes.
constexpr qsizetype RandomDigits = 16;

QString randomDigits()
{
    unsigned char bytes[RandomDigits / 2];
    // When libsodium cannot start, the digits are empty and write() gives up rather than build a
    // name without them.
    if (sodium_init() < 0)
        return {};
    randombytes_buf(bytes, sizeof bytes);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes).toHex());
}

// Loops because a write may store fewer bytes than asked or be interrupted; each call is capped at
// 1 GiB.
bool writeAll(int descriptor, QByteArrayView data)
{
    const char *p = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, p, size_t(std::min<qsizetype>(left, 1 << 30)));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write that stores nothing would loop forever; it is reported as a full disk.
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        p += written;
        left -= written;
    }
    return true;
}

// Makes the rename durable; a folder that cannot be opened is skipped, and fsync's result is not
// checked.
void syncFolder(const QByteArray &folder)
{
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

} // namespace

// Followed as QSaveFile follows it: a vault kept elsewhere through a link stays where it is, and
// the link stays a link.
QString finalPath(const QString &path)
{
    QFileInfo file(path);
    // At most 128 links are followed, so a loop of links ends; a chain that still ends on a link
    // gives back path itself.
    for (int depth = 0; depth < 128 && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    return file.isSymLink() ? path : file.filePath();
}

// Zero means no errno was saved, and strerror would give no useful words for it.
QString reasonFor(int savedErrno)
{
    if (savedErrno == 0)
        return QCoreApplication::translate("AtomicFile", "the system gave no reason");
    return QString::fromLocal8Bit(std::strerror(savedErrno));
}

bool isUnfinishedSave(QStringView fileName, QStringView target)
{
    // The expected shape is a dot, the target, the mark, then 16 digits; for data.enc that is 1 +
    // 8 + 26 = 35 characters before the digits, 51 in all.
    const qsizetype prefix = 1 + target.size() + UnfinishedMark.size();
    if (fileName.size() != prefix + RandomDigits || !fileName.startsWith(u'.')
        || fileName.sliced(1, target.size()) != target
        || fileName.sliced(1 + target.size(), UnfinishedMark.size()) != UnfinishedMark)
        return false;
    const QStringView digits = fileName.sliced(prefix);
    // Only lower-case hex counts, as QByteArray::toHex writes it.
    return std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

bool write(const QString &path, QByteArrayView data, QString *error)
{
    // Writing goes to where the link ends, so the temporary sits in that file's folder and the
    // rename stays inside one folder.
    const QFileInfo target(finalPath(path));
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    const QByteArray finalName = QFile::encodeName(target.absoluteFilePath());

    // A name already taken, however unlikely, is passed over for another.
    QByteArray temporary;
    int descriptor = -1;
    // Up to 16 names are tried; only EEXIST moves on to the next name, and any other open failure
    // ends the write.
    for (int attempt = 0; attempt < 16 && descriptor < 0; ++attempt) {
        const QString digits = randomDigits();
        if (digits.isEmpty()) {
            *error = QCoreApplication::translate(
                "AtomicFile", "the system gave no random numbers for a temporary name");
            return false;
        }
        temporary
            = folder + '/' + QFile::encodeName(u'.' + target.fileName() + UnfinishedMark + digits);
        // O_EXCL with O_NOFOLLOW refuses any name that already exists, a link included, and mode
        // 0600 keeps the file owner-only.
        descriptor = ::open(temporary.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor < 0 && errno != EEXIST) {
            *error = reasonFor(errno);
            return false;
        }
    }
    // All 16 names being taken is reported as EEXIST.
    if (descriptor < 0) {
        *error = reasonFor(EEXIST);
        return false;
    }

    // Every step is checked; the first that fails says why, and the file made here goes.
    bool written = writeAll(descriptor, data) && ::fdatasync(descriptor) == 0;
    // errno is kept at once, before close or unlink can change it.
    int reason = written ? 0 : errno;
    // A failing close counts only when every earlier step succeeded, so the reason given is always
    // that of the first failure.
    if (::close(descriptor) != 0 && written) {
        written = false;
        reason = errno;
    }
    // The rename replaces the target in one step; until it runs, the target is untouched.
    if (written && ::rename(temporary.constData(), finalName.constData()) != 0) {
        written = false;
        reason = errno;
    }
    // The temporary is removed on every failure, a failed rename included.
    if (!written) {
        ::unlink(temporary.constData());
        *error = reasonFor(reason);
        return false;
    }
    // The folder is synced only after a successful rename, and its outcome does not change the
    // result.
    syncFolder(folder);
    return true;
}

} // namespace AtomicFile

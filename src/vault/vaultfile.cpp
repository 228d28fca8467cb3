#include "vault/vaultfile.h"
#include "vault/vaultlocation.h"

#include "vault/atomicfile.h"
#include "vault/cipher.h"
#include "vault/fileexists.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QByteArrayView LineEnd = "\r\n";
// "|||" as it stands in the file.
constexpr char CipheredBar = char(Cipher::cipherByte('|'));

// The end of the line that starts at begin, and where the next one starts.
const char *lineEnd(const char *begin, const char *end, const char **next)
{
    const auto *cr = static_cast<const char *>(std::memchr(begin, '\r', size_t(end - begin)));
    if (!cr) {
        *next = end;
        return end;
    }
    *next = cr + 1 < end && cr[1] == '\n' ? cr + 2 : cr + 1;
    return cr;
}

// The first ciphered "|||" at or after from, or end.
const char *findSeparator(const char *from, const char *end)
{
    while (end - from >= 3) {
        const auto *bar
            = static_cast<const char *>(std::memchr(from, CipheredBar, size_t(end - from - 2)));
        if (!bar)
            return end;
        if (bar[1] == CipheredBar && bar[2] == CipheredBar)
            return bar;
        from = bar + 1;
    }
    return end;
}

QString decipher(const char *begin, const char *end)
{
    QString text(end - begin, Qt::Uninitialized);
    Cipher::decipherInto(reinterpret_cast<char16_t *>(text.data()), begin, end - begin);
    return text;
}

char *appendCiphered(char *target, QStringView text)
{
    return Cipher::cipherInto(target, text.utf16(), text.size());
}

} // namespace

VaultFile::VaultFile(const QString &folder)
    : m_folder(folder)
    , m_path(QDir(folder).filePath(vaultFileName()))
{ }

void VaultFile::failWith(const QString &qtReason, int savedErrno)
{
    // A read that failed without saying why still gets the system's reason.
    m_errorString = !qtReason.isEmpty() && qtReason != u"Unknown error"
        ? qtReason
        : AtomicFile::reasonFor(savedErrno);
}

bool VaultFile::ensureExists()
{
    if (FileExists(m_path))
        return true;
    return write(LineEnd);
}

bool VaultFile::openForReading(QFile &file)
{
    errno = 0;
    if (file.open(QIODevice::ReadOnly))
        return true;
    failWith(file.errorString(), errno);
    return false;
}

bool VaultFile::readBytes(QByteArray *data)
{
    QFile file(m_path);
    if (!openForReading(file))
        return false;
    *data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        failWith(file.errorString(), errno);
        return false;
    }
    return true;
}

bool VaultFile::read(VaultContents *contents)
{
    QByteArray data;
    if (!readBytes(&data))
        return false;
    *contents = parse(data);
    return true;
}

bool VaultFile::readFirstLine(QString *firstLine)
{
    QFile file(m_path);
    if (!openForReading(file))
        return false;
    QByteArray line;
    char buffer[4096];
    for (;;) {
        const qint64 count = file.read(buffer, sizeof buffer);
        if (count < 0) {
            failWith(file.errorString(), errno);
            return false;
        }
        const auto *cr = static_cast<const char *>(std::memchr(buffer, '\r', size_t(count)));
        line.append(buffer, cr ? cr - buffer : count);
        if (cr || count == 0)
            break;
    }
    *firstLine = decipher(line.cbegin(), line.cend());
    return true;
}

bool VaultFile::writeFirstPassword(const QString &masterPassword)
{
    QByteArray data;
    Cipher::appendCiphered(data, masterPassword);
    data += LineEnd;
    return write(data);
}

bool VaultFile::save(const QString &masterPassword, const QList<Entry> &entries)
{
    return write(serialize(masterPassword, entries));
}

bool VaultFile::makeOwnerOnly()
{
    struct stat status;
    if (::stat(QFile::encodeName(m_path).constData(), &status) != 0 || status.st_uid != ::geteuid())
        return false;
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) == 0)
        return true;
    return ::chmod(QFile::encodeName(m_path).constData(), status.st_mode & (S_IRWXU | S_IFMT)) == 0;
}

int VaultFile::removeLeftoverTemporaries() const
{
    // Only files of the one name a save gives its temporary file are taken for ours, and only
    // regular files of this user: a copy the user made beside the vault, whatever its name or
    // its content, is never touched. The names are checked here rather than by a wildcard, which
    // would make Qt build a regular expression on every start.
    const QString vaultName = vaultFileName();
    int removed = 0;
    QDirIterator files(m_folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (files.hasNext()) {
        files.next();
        const QFileInfo candidate = files.fileInfo();
        if (AtomicFile::isUnfinishedSave(candidate.fileName(), vaultName)
            && candidate.ownerId() == ::geteuid() && QFile::remove(candidate.filePath()))
            ++removed;
    }
    return removed;
}

bool VaultFile::isBlankRecord(QByteArrayView line)
{
    return line.isEmpty() || line == " ";
}

QList<QByteArrayView> VaultFile::splitLines(QByteArrayView data)
{
    QList<QByteArrayView> lines;
    const char *p = data.data();
    const char *end = p + data.size();
    while (p < end) {
        const char *next;
        const char *stop = lineEnd(p, end, &next);
        lines.append(QByteArrayView(p, stop - p));
        p = next;
    }
    return lines;
}

QString VaultFile::firstLineOf(QByteArrayView data)
{
    if (data.isEmpty())
        return {};
    const char *next;
    return decipher(data.data(), lineEnd(data.data(), data.data() + data.size(), &next));
}

VaultContents VaultFile::parse(QByteArrayView data)
{
    VaultContents contents;
    const char *p = data.data();
    const char *end = p + data.size();
    if (p == end)
        return contents;
    const char *next;
    const char *stop = lineEnd(p, end, &next);
    contents.firstLine = decipher(p, stop);
    p = next;

    // Room for records of a typical length; a vault of longer ones needs none of it, and one of
    // shorter ones grows the list a few times.
    contents.entries.reserve((end - p) / 80 + 1);
    while (p < end) {
        stop = lineEnd(p, end, &next);
        const QByteArrayView line(p, stop - p);
        if (!isBlankRecord(line))
            contents.entries.append(parseRecord(line));
        p = next;
    }
    return contents;
}

Entry VaultFile::parseRecord(QByteArrayView cipheredLine)
{
    const char *begin = cipheredLine.data();
    const char *end = begin + cipheredLine.size();
    const char *first = findSeparator(begin, end);
    const char *passwordStart = first == end ? end : first + 3;
    const char *second = findSeparator(passwordStart, end);
    const char *locationStart = second == end ? end : second + 3;
    Entry entry {
        decipher(begin, first), decipher(passwordStart, second), decipher(locationStart, end), {}
    };
    // Short of two separators, the fields would be written back with separators the record never
    // had: keep the record as it was.
    if (second == end)
        entry.original = cipheredLine.toByteArray();
    return entry;
}

QByteArray VaultFile::serialize(const QString &masterPassword, const QList<Entry> &entries)
{
    qsizetype size = masterPassword.size() + 2 * LineEnd.size();
    for (const Entry &entry : entries) {
        size += LineEnd.size()
            + (entry.original.isEmpty()
                   ? entry.username.size() + entry.password.size() + entry.location.size() + 6
                   : entry.original.size());
    }

    QByteArray data(size, Qt::Uninitialized);
    char *target = appendCiphered(data.data(), masterPassword);
    const auto appendLineEnd = [&target] {
        *target++ = '\r';
        *target++ = '\n';
    };
    const auto appendSeparator = [&target] {
        *target++ = CipheredBar;
        *target++ = CipheredBar;
        *target++ = CipheredBar;
    };
    appendLineEnd();
    for (const Entry &entry : entries) {
        if (!entry.original.isEmpty()) {
            std::memcpy(target, entry.original.constData(), size_t(entry.original.size()));
            target += entry.original.size();
        } else {
            target = appendCiphered(target, entry.username);
            appendSeparator();
            target = appendCiphered(target, entry.password);
            appendSeparator();
            target = appendCiphered(target, entry.location);
        }
        appendLineEnd();
    }
    appendLineEnd();
    return data;
}

bool VaultFile::write(QByteArrayView data)
{
    return AtomicFile::write(m_path, data, &m_errorString);
}

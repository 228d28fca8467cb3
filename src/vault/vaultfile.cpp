#include "vault/vaultfile.h"

#include "vault/cipher.h"
#include "vault/fileexists.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QByteArrayView LineEnd = "\r\n";
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// "|||" as it stands in the file.
constexpr char CipheredBar = char(Cipher::cipherByte('|'));

// The name QSaveFile gives its temporary file beside the vault: the vault's name, a dot and six
// letters or digits.
bool isTemporaryName(QStringView name)
{
    const qsizetype prefix = VaultFile::FileName.size() + 1;
    if (name.size() != prefix + 6 || !name.startsWith(VaultFile::FileName)
        || name[prefix - 1] != u'.')
        return false;
    return std::all_of(name.begin() + prefix, name.end(),
                       [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); });
}

bool isBlankLine(QByteArrayView line)
{
    return line.isEmpty() || line == " ";
}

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

// A write that failed without saying why still gets the system's reason.
QString reasonFor(const QString &qtReason, int savedErrno)
{
    if (!qtReason.isEmpty() && qtReason != u"Unknown error")
        return qtReason;
    if (savedErrno != 0)
        return QString::fromLocal8Bit(std::strerror(savedErrno));
    return QStringLiteral("the system gave no reason");
}

void syncFolder(const QString &folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

} // namespace

VaultFile::VaultFile(const QString &folder)
    : m_folder(folder)
    , m_path(QDir(folder).filePath(FileName))
{ }

void VaultFile::failWith(const QString &qtReason, int savedErrno)
{
    m_errorString = reasonFor(qtReason, savedErrno);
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
    // Where QSaveFile cannot write an unnamed file, it writes beside the file under its name and
    // six more letters or digits. Such a file is taken for ours only when it is an unfinished
    // vault: it begins with the vault's own first line and lacks the empty line every save ends
    // with. A finished copy, whatever its name, is left alone.
    // The folder's names are checked here, not by a wildcard: a name filter would make Qt build
    // a regular expression on every start.
    QStringList candidates;
    QDirIterator files(m_folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (files.hasNext()) {
        files.next();
        const QFileInfo candidate = files.fileInfo();
        if (isTemporaryName(candidate.fileName()) && candidate.ownerId() == ::geteuid())
            candidates.append(candidate.filePath());
    }
    // Nearly every start finds none, and then the vault itself is not read here.
    if (candidates.isEmpty())
        return 0;

    QFile vault(m_path);
    if (!vault.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray vaultStart = vault.read(64 * 1024);
    const qsizetype firstLineEnd = vaultStart.indexOf("\r\n");
    if (firstLineEnd < 0)
        return 0;
    const QByteArrayView firstLine = QByteArrayView(vaultStart).first(firstLineEnd + 2);

    int removed = 0;
    for (const QString &candidate : std::as_const(candidates)) {
        QFile leftover(candidate);
        if (!leftover.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = leftover.readAll();
        leftover.close();
        const bool unfinished = bytes.size() < firstLine.size()
            ? firstLine.startsWith(bytes)
            : bytes.startsWith(firstLine) && !bytes.endsWith("\r\n\r\n");
        if (unfinished && QFile::remove(candidate))
            ++removed;
    }
    return removed;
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
        if (!isBlankLine(line))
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
    QSaveFile file(m_path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        failWith(file.errorString(), errno);
        return false;
    }
    // Best effort: a file system without Unix permissions still gets its vault.
    file.setPermissions(OwnerOnly);
    // QSaveFile can commit a truncated file after a failed write, so every step is checked and
    // any failure cancels the write before commit() is reached. A failed flush leaves Qt's text
    // empty; errno, taken at once, still says why.
    errno = 0;
    const bool written = file.write(data.data(), data.size()) == data.size();
    const int writeErrno = errno;
    if (!written || !file.flush()) {
        failWith(file.errorString(), written ? errno : writeErrno);
        file.cancelWriting();
        file.commit();
        return false;
    }
    errno = 0;
    if (!file.commit()) {
        failWith(file.errorString(), errno);
        return false;
    }
    syncFolder(m_folder);
    return true;
}

#include "vault/vaultlock.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool sameFile(int fd, const QByteArray &path)
{
    struct stat opened = {};
    struct stat named = {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

VaultLock::VaultLock(const QString &path)
    : m_path(path)
{ }

VaultLock::~VaultLock()
{
    unlock();
}

VaultLock::Result VaultLock::tryLock()
{
    if (isLocked())
        return Result::Taken;
    const QByteArray path = QFile::encodeName(m_path);
    // A holder that gives the lock up removes the file between our open and our lock at most a
    // few times in a row; each time the lock we got is on a file no one else can find any more.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int reason = errno;
            m_errorString = tr("the lock file \"%1\" cannot be created: %2")
                                .arg(m_path, QString::fromLocal8Bit(std::strerror(reason)));
            return Result::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int reason = errno;
            ::close(fd);
            if (reason == EWOULDBLOCK) {
                readHolder();
                m_errorString = tr("another program has it open");
                return Result::InUse;
            }
            m_errorString = tr("the lock file \"%1\" cannot be locked: %2")
                                .arg(m_path, QString::fromLocal8Bit(std::strerror(reason)));
            return Result::Failed;
        }
        if (sameFile(fd, path)) {
            const QByteArray holder = QByteArray::number(qint64(::getpid())) + '\n'
                + QCoreApplication::applicationName().toUtf8() + '\n'
                + QSysInfo::machineHostName().toUtf8() + '\n';
            // Only a note for a person: the lock holds whether it is written or not.
            [[maybe_unused]] const bool noted = ::ftruncate(fd, 0) == 0
                && ::pwrite(fd, holder.constData(), size_t(holder.size()), 0) == holder.size();
            m_fd = fd;
            return Result::Taken;
        }
        ::close(fd);
    }
    m_errorString = tr("the lock file \"%1\" keeps being replaced").arg(m_path);
    return Result::Failed;
}

void VaultLock::readHolder()
{
    m_holderProgram.clear();
    m_holderProcess = 0;
    QFile note(m_path);
    if (!note.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> lines = note.read(4096).split('\n');
    m_holderProcess = lines.value(0).toLongLong();
    m_holderProgram = QString::fromUtf8(lines.value(1)).trimmed();
}

void VaultLock::unlock()
{
    if (!isLocked())
        return;
    // Removed while still held, so that no one takes a lock on the file on its way out.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
}

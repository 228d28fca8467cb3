#include "vault/vaultbackups.h"
#include "vault/vaultlocation.h"

#include "vault/atomicfile.h"
#include "vault/vaultfile.h"
#include "vault/vaultshape.h"

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QLatin1StringView Stamp { "yyyyMMdd-HHmmss" };

int newestKept = VaultBackups::KeptNewest;
int daysKept = VaultBackups::KeptDays;

} // namespace

void VaultBackups::setKept(int newest, int days)
{
    newestKept = std::max(newest, 1);
    daysKept = std::max(days, 0);
}

int VaultBackups::keptNewest()
{
    return newestKept;
}

int VaultBackups::keptDays()
{
    return daysKept;
}

VaultBackups::VaultBackups(const QString &vaultFolder)
    : m_folder(QDir(vaultFolder).filePath(QStringLiteral("backups")))
{ }

QDateTime VaultBackups::timeOf(QStringView name)
{
    const QString prefix = vaultFileName() + u'.';
    if (!name.startsWith(prefix))
        return {};
    QStringView rest = name.sliced(prefix.size());
    if (rest.size() < Stamp.size())
        return {};
    const QStringView suffix = rest.sliced(Stamp.size());
    // A second backup in the same second: "-2", "-3", ...
    if (!suffix.isEmpty()) {
        bool number = false;
        const int count = suffix.sliced(1).toInt(&number);
        if (suffix[0] != u'-' || !number || count < 2 || suffix.sliced(1) != QString::number(count))
            return {};
    }
    // "yyyyMMdd-HHmmss", read by hand: Qt's parser of formats would take most of a save's own
    // time with a few dozen backups to look at.
    const QStringView stamp = rest.first(Stamp.size());
    int digits[14];
    for (qsizetype i = 0, d = 0; i < stamp.size(); ++i) {
        if (i == 8) {
            if (stamp[i] != u'-')
                return {};
            continue;
        }
        if (stamp[i] < u'0' || stamp[i] > u'9')
            return {};
        digits[d++] = stamp[i].unicode() - u'0';
    }
    const auto number = [&digits](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i)
            value = value * 10 + digits[i];
        return value;
    };
    const QDate date(number(0, 4), number(4, 2), number(6, 2));
    const QTime time(number(8, 2), number(10, 2), number(12, 2));
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QString VaultBackups::folderProblem() const
{
    struct stat status;
    if (::lstat(QFile::encodeName(m_folder).constData(), &status) != 0)
        return errno == ENOENT ? QString() : AtomicFile::reasonFor(errno);
    if (S_ISLNK(status.st_mode))
        return QCoreApplication::translate("VaultBackups",
                                           "the folder \"%1\" is a link to another place")
            .arg(m_folder);
    if (!S_ISDIR(status.st_mode))
        return QCoreApplication::translate("VaultBackups", "\"%1\" is not a folder").arg(m_folder);
    if (status.st_uid != ::geteuid())
        return QCoreApplication::translate("VaultBackups",
                                           "the folder \"%1\" belongs to another user")
            .arg(m_folder);
    // The user's own folder made reachable by others (a copy, a restore) is made owner-only again,
    // as the vault is.
    if ((status.st_mode & 077) != 0
        && ::chmod(QFile::encodeName(m_folder).constData(), status.st_mode & 0700) != 0)
        return QCoreApplication::translate("VaultBackups",
                                           "the folder \"%1\" is open to other users")
            .arg(m_folder);
    return {};
}

bool VaultBackups::usableFolder(QString *problem)
{
    *problem = folderProblem();
    if (!problem->isEmpty())
        return false;
    if (QFileInfo(m_folder).isDir())
        return true;
    errno = 0;
    if (::mkdir(QFile::encodeName(m_folder).constData(), 0700) != 0 && errno != EEXIST) {
        *problem = AtomicFile::reasonFor(errno);
        return false;
    }
    m_madeFolder = errno != EEXIST;
    // Made meanwhile by someone else: looked at again.
    *problem = folderProblem();
    return problem->isEmpty();
}

QDateTime VaultBackups::keptAt(const QString &name, const QDateTime &now) const
{
    const QDateTime named = timeOf(name);
    if (named <= now)
        return named;
    struct stat status;
    if (::lstat(QFile::encodeName(QDir(m_folder).filePath(name)).constData(), &status) != 0)
        return now;
    return std::min(now,
                    QDateTime::fromMSecsSinceEpoch(qint64(status.st_mtim.tv_sec) * 1000
                                                   + status.st_mtim.tv_nsec / 1000000));
}

QStringList VaultBackups::names() const
{
    return namesBy(QDateTime::currentDateTime());
}

QStringList VaultBackups::namesBy(const QDateTime &now) const
{
    if (!folderProblem().isEmpty())
        return {};
    QList<std::pair<QDateTime, QString>> found;
    const QFileInfoList files
        = QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &file : files) {
        if (timeOf(file.fileName()).isValid())
            found.append({ keptAt(file.fileName(), now), file.fileName() });
    }
    // Newest first: by time, then by the count within a second ("-2", "-3", ...).
    const auto countOf = [](const QString &name) {
        const QStringView suffix
            = QStringView(name).sliced(vaultFileName().size() + 1 + Stamp.size());
        return suffix.isEmpty() ? 1 : suffix.sliced(1).toInt();
    };
    std::sort(found.begin(), found.end(), [&](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : countOf(a.second) > countOf(b.second);
    });
    QStringList names;
    for (const auto &[time, name] : found)
        names.append(name);
    return names;
}

bool VaultBackups::keep(const QString &vaultPath, const QDateTime &now, QString *made,
                        QString *error)
{
    made->clear();
    if (!QFileInfo::exists(vaultPath))
        return true;
    if (!usableFolder(error))
        return false;
    const QString stamp = now.toString(Stamp);
    QString path = QDir(m_folder).filePath(vaultFileName() + u'.' + stamp);
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = QDir(m_folder).filePath(vaultFileName() + u'.' + stamp + u'-' + QString::number(n));
    const QByteArray target = QFile::encodeName(path);
    // The file itself is linked, also when the vault is a link to it: a link to the link would
    // follow the vault to each new version.
    if (::linkat(AT_FDCWD, QFile::encodeName(vaultPath).constData(), AT_FDCWD, target.constData(),
                 AT_SYMLINK_FOLLOW)
        == 0) {
        // The link is the file the save is about to replace: owner-only, as every backup.
        ::chmod(target.constData(), 0600);
        *made = path;
        return true;
    }
    // No hard links here (another file system, or one without them): a copy, owner-only.
    QFile vault(vaultPath);
    if (!vault.open(QIODevice::ReadOnly)) {
        *error = vault.errorString();
        return false;
    }
    if (!AtomicFile::write(path, vault.readAll(), error))
        return false;
    *made = path;
    return true;
}

void VaultBackups::discard(const QString &made)
{
    if (made.isEmpty())
        return;
    QFile::remove(made);
    // The folder goes too when it was made for this backup.
    if (m_madeFolder)
        QDir().rmdir(m_folder);
}

namespace {

// Whether the file is one this program wrote as a backup: a regular file of this user's that is a
// whole vault, sealed or not. Anything else of a backup's name is left alone.
bool isOurBackup(const QString &path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)
        || status.st_uid != ::geteuid())
        return false;
    VaultShape::Shape shape = VaultShape::Shape::NotAVault;
    qint64 size = 0;
    QByteArray head;
    QString error;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !VaultShape::inspect(file, &shape, &size, &head, &error))
        return false;
    switch (shape) {
    case VaultShape::Shape::Whole:
    case VaultShape::Shape::Sealed:
    case VaultShape::Shape::NoMasterPassword:
    case VaultShape::Shape::NoEntries:
        return true;
    default:
        return false;
    }
}

} // namespace

void VaultBackups::prune(const QDateTime &now)
{
    if (!folderProblem().isEmpty())
        return;
    const QStringList backups = namesBy(now);
    QSet<QString> kept;
    for (qsizetype i = 0; i < backups.size() && i < newestKept; ++i)
        kept.insert(backups[i]);
    // The newest of each of the last days that have one.
    QSet<QDate> days;
    const QDate oldest = now.date().addDays(-(daysKept - 1));
    for (const QString &name : backups) {
        const QDate day = keptAt(name, now).date();
        if (day >= oldest && !days.contains(day)) {
            days.insert(day);
            kept.insert(name);
        }
    }
    for (const QString &name : backups) {
        const QString path = QDir(m_folder).filePath(name);
        if (!kept.contains(name) && isOurBackup(path))
            QFile::remove(path);
    }
}

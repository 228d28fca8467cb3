#include "vault/vaultbackups.h"

#include "vault/atomicfile.h"
#include "vault/vaultfile.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <cerrno>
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
    const QString prefix = VaultFile::FileName + u'.';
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
    for (const QChar c : rest.first(Stamp.size())) {
        if (!c.isDigit() && c != u'-')
            return {};
    }
    return QDateTime::fromString(rest.first(Stamp.size()).toString(), Stamp);
}

QStringList VaultBackups::names() const
{
    QStringList found;
    const QFileInfoList files
        = QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &file : files) {
        if (timeOf(file.fileName()).isValid())
            found.append(file.fileName());
    }
    // Newest first: by time, then by the count within a second ("-2", "-3", ...).
    const auto countOf = [](const QString &name) {
        const QStringView suffix
            = QStringView(name).sliced(VaultFile::FileName.size() + 1 + Stamp.size());
        return suffix.isEmpty() ? 1 : suffix.sliced(1).toInt();
    };
    std::sort(found.begin(), found.end(), [&](const QString &a, const QString &b) {
        const QDateTime ta = timeOf(a);
        const QDateTime tb = timeOf(b);
        return ta != tb ? ta > tb : countOf(a) > countOf(b);
    });
    return found;
}

bool VaultBackups::keep(const QString &vaultPath, const QDateTime &now, QString *made,
                        QString *error)
{
    made->clear();
    if (!QFileInfo::exists(vaultPath))
        return true;
    if (!QFileInfo(m_folder).isDir()) {
        errno = 0;
        if (::mkdir(QFile::encodeName(m_folder).constData(), 0700) != 0 && errno != EEXIST) {
            *error = AtomicFile::reasonFor(errno);
            return false;
        }
        m_madeFolder = errno != EEXIST;
    }
    const QString stamp = now.toString(Stamp);
    QString path = QDir(m_folder).filePath(VaultFile::FileName + u'.' + stamp);
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = QDir(m_folder).filePath(VaultFile::FileName + u'.' + stamp + u'-'
                                       + QString::number(n));
    const QByteArray target = QFile::encodeName(path);
    if (::link(QFile::encodeName(vaultPath).constData(), target.constData()) == 0) {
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

void VaultBackups::prune(const QDateTime &now)
{
    const QStringList backups = names();
    QSet<QString> kept;
    for (qsizetype i = 0; i < backups.size() && i < newestKept; ++i)
        kept.insert(backups[i]);
    // The newest of each of the last days that have one.
    QSet<QDate> days;
    const QDate oldest = now.date().addDays(-(daysKept - 1));
    for (const QString &name : backups) {
        const QDate day = timeOf(name).date();
        if (day >= oldest && !days.contains(day)) {
            days.insert(day);
            kept.insert(name);
        }
    }
    for (const QString &name : backups) {
        if (!kept.contains(name))
            QFile::remove(QDir(m_folder).filePath(name));
    }
}

#include "vault/modglobals.h"

#include "vault/vaultlocation.h"
#include "vault/vaultsession.h"

#include <QLocale>

#include <memory>

namespace modGlobals {

QString MasterPassword;
QString StoredPassword;
bool PassMode = false;
int TryCount = 0;
QList<Entry> PendingEntries;

namespace {

std::unique_ptr<VaultSession> session;

} // namespace

VaultSession &vaultSession()
{
    if (!session)
        session = std::make_unique<VaultSession>(vaultFolder());
    return *session;
}

QString vaultPath()
{
    return vaultSession().path();
}

QString FileFailureText(const QString &doing, const QString &path, const QString &reason,
                        const QString &consequence)
{
    return QStringLiteral("Could not %1 the vault file \"%2\": %3.\n\n%4")
        .arg(doing, path, reason, consequence);
}

QString GeneralDateText(const QDateTime &moment)
{
    const QLocale locale = QLocale::system();
    const QString date = locale.toString(moment.date(), QLocale::ShortFormat);
    if (moment.time() == QTime(0, 0))
        return date;
    // The long time format without its time zone, as the desktop's general date shows it.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(u't');
    return date + u' ' + locale.toString(moment.time(), timeFormat.trimmed());
}

void reset()
{
    MasterPassword.clear();
    StoredPassword.clear();
    PassMode = false;
    TryCount = 0;
    PendingEntries.clear();
    session.reset();
}

} // namespace modGlobals

#include "vault/modglobals.h"

#include "vault/programfolder.h"
#include "vault/vaultfile.h"

#include <QLocale>

namespace modGlobals {

QString MasterPassword;
QString StoredPassword;
bool PassMode = false;
int TryCount = 0;
QList<Entry> PendingEntries;

QString vaultPath()
{
    return VaultFile(programFolder()).path();
}

QString FileFailureText(const QString &doing, const VaultFile &vault, const QString &consequence)
{
    return QStringLiteral("Could not %1 the vault file \"%2\": %3.\n\n%4")
        .arg(doing, vault.path(), vault.errorString(), consequence);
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
}

} // namespace modGlobals

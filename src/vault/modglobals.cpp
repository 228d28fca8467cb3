#include "vault/modglobals.h"

#include <QLocale>

namespace modGlobals {

bool PassMode = false;
int TryCount = 0;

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
    PassMode = false;
    TryCount = 0;
}

} // namespace modGlobals

#include "vault/modglobals.h"

#include <QCoreApplication>
#include <QLocale>

namespace modGlobals {

bool PassMode = false;
int TryCount = 0;

QString FileFailureText(FileAction action, const QString &path, const QString &reason,
                        const QString &consequence)
{
    // Each action is a sentence of its own, so that a translation can place its verb.
    const char *const texts[] = {
        QT_TRANSLATE_NOOP("modGlobals", "Could not create the vault file \"%1\": %2.\n\n%3"),
        QT_TRANSLATE_NOOP("modGlobals", "Could not lock the vault file \"%1\": %2.\n\n%3"),
        QT_TRANSLATE_NOOP("modGlobals", "Could not open the vault file \"%1\": %2.\n\n%3"),
        QT_TRANSLATE_NOOP("modGlobals", "Could not read the vault file \"%1\": %2.\n\n%3"),
        QT_TRANSLATE_NOOP("modGlobals", "Could not write the vault file \"%1\": %2.\n\n%3"),
        QT_TRANSLATE_NOOP("modGlobals", "Could not save the vault file \"%1\": %2.\n\n%3"),
    };
    return QCoreApplication::translate("modGlobals", texts[int(action)])
        .arg(path, reason, consequence);
}

QString WrongPasswordText()
{
    return QCoreApplication::translate("modGlobals",
                                       "Sorry, the password you entered was not correct.");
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

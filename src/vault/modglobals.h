#pragma once

#include "vault/entry.h"

#include <QDateTime>
#include <QList>
#include <QString>

class VaultFile;

// The vault's and the gate's program-wide values. The operations that move entries between
// data.enc and the windows live with the windows they report to.
namespace modGlobals {

extern QString MasterPassword;
extern QString StoredPassword;
// True while the gate asks for a new master password.
extern bool PassMode;
extern int TryCount;
// Entries found in a vault without a master password; they are kept and written with the new one.
extern QList<Entry> PendingEntries;

QString vaultPath();

// The message for a vault file that could not be created, read or written: the file, the
// system's reason and what follows for the user.
QString FileFailureText(const QString &doing, const VaultFile &vault, const QString &consequence);

// Text for the status line: the date, a blank and the time, without the time at exactly midnight.
QString GeneralDateText(const QDateTime &moment);

// Puts every value back as it is at start-up, for tests.
void reset();

} // namespace modGlobals

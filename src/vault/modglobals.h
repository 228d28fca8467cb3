#pragma once

#include "vault/entry.h"

#include <QDateTime>
#include <QList>
#include <QString>

class VaultFile;
class VaultSession;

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

// The vault this run has open, in the folder vaultFolder() chose when it was first asked for.
VaultSession &vaultSession();
QString vaultPath();

// The message for a vault file that could not be created, read or written: the file, the
// system's reason and what follows for the user.
QString FileFailureText(const QString &doing, const QString &path, const QString &reason,
                        const QString &consequence);

// Text for the status line: the date, a blank and the time, without the time at exactly midnight.
QString GeneralDateText(const QDateTime &moment);

// Puts every value back as it is at start-up, for tests; the vault is closed and its lock given up.
void reset();

} // namespace modGlobals

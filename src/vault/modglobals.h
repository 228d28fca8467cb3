#pragma once

#include <QDateTime>
#include <QString>

// The gate's program-wide values and the texts the vault's messages share. The master password
// and the entries are the open vault's alone (vault/vault.h).
namespace modGlobals {

// True while the gate asks for a new master password.
extern bool PassMode;
extern int TryCount;

// The message for a vault file that could not be created, read or written: the file, the
// system's reason and what follows for the user.
QString FileFailureText(const QString &doing, const QString &path, const QString &reason,
                        const QString &consequence);

// Text for the status line: the date, a blank and the time, without the time at exactly midnight.
QString GeneralDateText(const QDateTime &moment);

// Puts every value back as it is at start-up, for tests.
void reset();

} // namespace modGlobals

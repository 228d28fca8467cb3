#pragma once

#include <QDateTime>
#include <QString>

// The gate's program-wide values and the texts the vault's messages share. The master password
// and the entries are the open vault's alone (vault/vault.h).
namespace modGlobals {

// True while the gate asks for a new master password.
extern bool PassMode;
extern int TryCount;

// What was done to the vault file when it failed.
enum class FileAction { Create, Lock, Open, Read, Write, Save };

// The message for a vault file that could not be created, read or written: the file, the
// system's reason and what follows for the user.
QString FileFailureText(FileAction action, const QString &path, const QString &reason,
                        const QString &consequence);

// The answer to a master password that is not the vault's.
QString WrongPasswordText();

// Text for the status line: the date, a blank and the time, without the time at exactly midnight.
QString GeneralDateText(const QDateTime &moment);

// Puts every value back as it is at start-up, for tests.
void reset();

} // namespace modGlobals

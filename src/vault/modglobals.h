#pragma once

#include "entry.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The vault's program-wide values and the operations that move entries between data.enc and the
// main window's list.
namespace modGlobals {

extern QString MasterPassword;
extern QString StoredPassword;
// True while the gate asks for a new master password.
extern bool PassMode;
extern int TryCount;
// Entries found in a vault without a master password; they are kept and written with the new one.
extern QList<Entry> PendingEntries;
// The folder of data.enc: the executable's folder, or another one that tests choose.
extern QString VaultFolder;

QString vaultFolder();
QString vaultPath();

// Start-up check: makes sure data.enc exists and opens the gate in the mode its first line asks
// for. A vault that cannot be created or read is reported and the program ends without writing.
void OpenVault();
// Fills the list from data.enc after the gate has admitted the user.
void LoadVault();
// Stores a new master password; false (after telling the user) when data.enc could not be written.
bool WriteFirstPassword();
// Writes the list back to data.enc in its displayed order; false (after telling the user) when
// the previous file had to be kept.
bool SaveVault();

void ShowCreateMode();
void ShowVerifyMode();

// Text for the status line: the date, a blank and the time, without the time at exactly midnight.
QString GeneralDateText(const QDateTime &moment);

// Puts every value back as it is at start-up, for tests.
void reset();

} // namespace modGlobals

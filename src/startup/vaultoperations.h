#pragma once

class Form1;
class QString;
class QWidget;

// The start-up's steps that join the vault to the windows: the vault check that opens the gate,
// and what the gate runs once it admits the user.
namespace modGlobals {

// Makes the open vault, creates and loads the main window on it, then runs the vault check; the
// caller shows the window.
Form1 *LoadMainWindow(QWidget *splash);

// Start-up check: makes sure data.enc exists and opens the gate in the mode its first line asks
// for. A vault that cannot be created or read is reported and the program ends without writing.
void OpenVault(Form1 &main);
// Fills the main window's list from data.enc after the gate has admitted the user.
void LoadVault(Form1 &main);
// Stores a new master password; false (after telling the user) when data.enc could not be written.
bool WriteFirstPassword(Form1 &main, const QString &password);

void ShowCreateMode(Form1 &main);
void ShowVerifyMode(Form1 &main);
// The gate of a lock, over the locked main window.
void ShowLockGate(Form1 &main);

} // namespace modGlobals

#pragma once

#include <QString>

// Where data.enc lives. The program's folder keeps the vault when a data.enc is there already, so
// existing vaults and portable copies go on working (an empty data.enc placed there starts a new
// vault there). Otherwise the vault lives in the user's data folder, $XDG_DATA_HOME/Corvelle
// (normally ~/.local/share/Corvelle), which is created owner-only when first needed.
QString vaultFolder();

// The per-user data folder, whether or not the vault is there.
QString userDataFolder();

#pragma once

#include <QString>
#include <QStringList>

// Where data.enc lives. The program's folder keeps the vault when a data.enc is there already, so
// existing vaults and portable copies go on working (an empty data.enc placed there starts a new
// vault there). Otherwise the vault lives in the user's data folder, $XDG_DATA_HOME/Corvelle
// (normally ~/.local/share/Corvelle), which is created owner-only when first needed.
//
// A vault chosen with --vault PATH, or CORVELLE_VAULT, is that file wherever it is, under any
// name; its lock, backups and conflict copies live beside it, named after it, as the default
// vault's live beside data.enc.
QString vaultFolder();
// The vault's file name: the chosen file's, or data.enc.
QString vaultFileName();
// The vault's whole path.
QString vaultPath();

// The per-user data folder, whether or not the vault is there.
QString userDataFolder();

// The environment variable that chooses a vault when no --vault does.
inline constexpr const char *VaultVariable = "CORVELLE_VAULT";

// Takes "--vault PATH" (or "--vault=PATH") from the front of the arguments after the program's
// name, or else CORVELLE_VAULT, and chooses that vault. False, with the reason, when --vault has
// no path. A PATH that is a folder stands for the data.enc in it.
bool takeVaultChoice(QStringList *arguments, QString *problem);
// Chooses the vault for this run; an empty path goes back to the default one.
void chooseVault(const QString &path);

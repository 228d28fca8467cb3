#pragma once

#include "support/testfiles.h"
#include "vault/vault.h"
#include "vault/vaultfile.h"

// A vault of those entries written into the folder, for the tests that open one without the
// start-up's windows.
namespace OpenVault {

inline void write(const QString &folder, const QString &password, const QList<Entry> &entries)
{
    TestFiles::writeAll(VaultFile(folder).path(), VaultFile::serialize(password, entries));
}

// Admits the user with the password and reads the entries, as the gate does.
inline bool admit(Vault &vault, const QString &password)
{
    return vault.readFirstLine() && vault.admit(password) == Vault::Admission::Admitted
        && vault.load();
}

} // namespace OpenVault

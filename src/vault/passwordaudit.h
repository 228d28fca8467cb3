#pragma once

#include "vault/passwordstrength.h"

#include <QList>
#include <QString>
#include <QStringList>

class EntryStore;

// What the entries' passwords have to fix, entry by entry, with every reason: "weak" (below the
// strength asked for), "reused by N entries" (N counting every entry that shares it), "same as
// the master password", "no location".
namespace PasswordAudit {

struct Finding
{
    qsizetype row = -1;
    QStringList reasons;
};

// What the row has to fix: weak says whether its password is below the strength asked for,
// sharing how many entries have it (the row's own included), master the master password's bytes.
QStringList reasons(const EntryStore &entries, qsizetype row, bool weak, qsizetype sharing,
                    QByteArrayView master);

// The entries with something to fix, in the store's order. zxcvbn's estimates are made on
// threads of their own, a share of the entries each.
QList<Finding> audit(const EntryStore &entries, const QString &masterPassword,
                     PasswordStrength::Level weakBelow = PasswordStrength::Level::Fair);

} // namespace PasswordAudit

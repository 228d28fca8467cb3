#pragma once

#include "exchange/importbatch.h"

#include <QString>

// A store of pass, the standard Unix password manager: a folder of files encrypted with GnuPG,
// one to a login. Each is decrypted through GnuPG (the user's agent asks for the passphrase) and
// read as pass's browser extension reads it: the first line is the password, "login:", "user:"
// or "username:" and "url:" lines give the rest, and where they are missing the path does
// ("example.com/alice.gpg": location example.com, user name alice).
namespace PassStore {

// The store pass itself uses: PASSWORD_STORE_DIR, or ~/.password-store.
QString defaultFolder();
// Whether the folder is (or is inside) a pass store; the store's top folder, or empty.
QString storeHolding(const QString &path);

// A login from one decrypted file at its path in the store ("example.com/alice.gpg").
void readEntry(const QString &relativePath, const QByteArray &plain, ImportBatch *batch);

bool read(const QString &folder, ImportBatch *batch, QString *error);

} // namespace PassStore

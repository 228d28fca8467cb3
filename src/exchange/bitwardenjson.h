#pragma once

#include "exchange/importbatch.h"

#include <QByteArray>
#include <QString>

// Bitwarden's JSON export (unencrypted): its logins with every URI; secure notes, cards,
// identities and SSH keys are counted, not taken.
namespace BitwardenJson {

bool looksLike(const QByteArray &data);
bool read(const QByteArray &data, ImportBatch *batch, QString *error);

} // namespace BitwardenJson

#pragma once

#include "exchange/importbatch.h"

#include <QByteArray>
#include <QString>

// 1Password's export (.1pux): a zip archive whose export.data holds every account's vaults and
// their items as JSON. Logins and passwords are taken; other categories are counted by kind.
namespace OnePux {

bool looksLike(const QByteArray &data);
bool read(const QByteArray &data, ImportBatch *batch, QString *error);

// One file of a zip archive, stored or deflated; false, with the reason, when it is missing,
// damaged or larger than limit once unpacked.
bool zipMember(const QByteArray &archive, const QString &name, qsizetype limit, QByteArray *out,
               QString *error);

} // namespace OnePux

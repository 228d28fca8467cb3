#pragma once

#include "exchange/importbatch.h"

#include <QByteArray>
#include <QString>

class ProtectedStream;

// The XML of a KeePass 2 database: what KeePass and KeePassXC export, and what a KDBX file holds
// inside. Every entry of every group is a login; an entry's history and the recycle bin's
// entries are not, and are counted as deleted.
namespace KeePassXml {

// Whether the text is a KeePass XML document (its root element is KeePassFile).
bool looksLike(const QByteArray &data);

// Reads the entries; stream unhides the values a database marks protected (nullptr for an
// export, which holds them in the clear). False, with the reason, when the XML is not well formed
// or not KeePass's.
bool read(const QByteArray &xml, ProtectedStream *stream, ImportBatch *batch, QString *error);

// A KeePass 2 XML file of the entries, one group of them, as `keepassxc-cli import` and KeePass
// read it: the title is the location's host (or the location), the URL the location. False, with
// the entry named, when an entry holds a character XML cannot carry (a control character).
bool write(const QList<Entry> &entries, QByteArray *xml, QString *error);

} // namespace KeePassXml

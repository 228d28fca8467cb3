/*
 * Reads a Bitwarden JSON export into an ImportBatch. looksLike only checks for an object with an
 * items array. read also refuses encrypted exports and maps folder and collection ids to names. It
 * adds each login item that is not deleted, counts every other item as skipped, and counts every
 * part the vault cannot keep as dropped.
 */
#include "exchange/bitwardenjson.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace BitwardenJson {

namespace {

QJsonObject documentOf(const QByteArray &data, QJsonParseError *problem)
{
    QByteArray text = data;
    // A leading UTF-8 byte order mark is removed before parsing. A document whose top level is not
    // an object yields an empty object.
    if (text.startsWith("\xef\xbb\xbf"))
        text.remove(0, 3);
    return QJsonDocument::fromJson(text, problem).object();
}

} // namespace

bool looksLike(const QByteArray &data)
{
    QJsonParseError problem;
    const QJsonObject document = documentOf(data, &problem);
    return problem.error == QJsonParseError::NoError && document.contains(u"items")
        && document.value(u"items").isArray();
}

bool read(const QByteArray &data, ImportBatch *batch, QString *error)
{
    QJsonParseError problem;
    const QJsonObject document = documentOf(data, &problem);
    if (problem.error != QJsonParseError::NoError) {
        *error = QStringLiteral("it is not JSON that can be read (at byte %1: %2)")
                     .arg(problem.offset)
                     .arg(problem.errorString());
        return false;
    }
    // A missing encrypted field reads as false, so only an export that says it is encrypted is
    // refused here.
    if (document.value(u"encrypted").toBool()) {
        *error = u"it is an encrypted Bitwarden export; export the vault again as \".json\" "
                 "(not \".json (Encrypted)\") and import that"_qs;
        return false;
    }
    if (!document.value(u"items").isArray()) {
        *error = u"it is JSON, but not a Bitwarden export (it has no \"items\")"_qs;
        return false;
    }
    QHash<QString, QString> folders;
    for (const QJsonValue folder : document.value(u"folders").toArray())
        folders.insert(folder[u"id"].toString(), folder[u"name"].toString());
    QHash<QString, QString> collections;
    for (const QJsonValue collection : document.value(u"collections").toArray())
        collections.insert(collection[u"id"].toString(), collection[u"name"].toString());

    // number is the item's 1-based place among all items, skipped ones included, so an unnamed
    // third item is labelled "item 3".
    int number = 0;
    for (const QJsonValue value : document.value(u"items").toArray()) {
        const QJsonObject item = value.toObject();
        ++number;
        // Only type 1 goes on to be added. Each other listed type is counted as skipped under its
        // own kind, and any unlisted type as OtherItem.
        switch (item.value(u"type").toInt()) {
        case 1:
            break;
        case 2:
            batch->skip(ImportBatch::Skipped::SecureNote);
            continue;
        case 3:
            batch->skip(ImportBatch::Skipped::Card);
            continue;
        case 4:
            batch->skip(ImportBatch::Skipped::Identity);
            continue;
        case 5:
            batch->skip(ImportBatch::Skipped::SshKey);
            continue;
        default:
            batch->skip(ImportBatch::Skipped::OtherItem);
            continue;
        }
        // An item counts as deleted only when deletedDate is present and not null.
        if (!item.value(u"deletedDate").isNull() && item.contains(u"deletedDate")) {
            batch->skip(ImportBatch::Skipped::Deleted);
            continue;
        }
        const QJsonObject login = item.value(u"login").toObject();
        const QJsonArray uris = login.value(u"uris").toArray();
        const QString name = item.value(u"name").toString();
        // The label is the quoted name, or "item N" when the name is empty. Only the first URI is
        // kept as the location, and a missing login object gives an empty username, password and
        // location.
        batch->add(name.isEmpty() ? QStringLiteral("item %1").arg(number) : u'"' + name + u'"',
                   login.value(u"username").toString(), login.value(u"password").toString(),
                   uris.isEmpty() ? QString() : uris.first()[u"uri"].toString(), name);
        if (uris.size() > 1)
            batch->drop(ImportBatch::Dropped::ExtraUrl, int(uris.size() - 1));
        if (!item.value(u"notes").toString().isEmpty())
            batch->drop(ImportBatch::Dropped::Notes);
        if (!login.value(u"totp").toString().isEmpty())
            batch->drop(ImportBatch::Dropped::OneTimePassword);
        batch->drop(ImportBatch::Dropped::CustomField, int(item.value(u"fields").toArray().size()));
        batch->drop(ImportBatch::Dropped::Attachment,
                    int(item.value(u"attachments").toArray().size()));
        // Folder and collection names are looked up by id, and an id that is not in the maps gives
        // an empty name.
        batch->dropGroup(folders.value(item.value(u"folderId").toString()));
        for (const QJsonValue collection : item.value(u"collectionIds").toArray())
            batch->dropGroup(collections.value(collection.toString()));
    }
    return true;
}

} // namespace BitwardenJson

/*
 * Lists the vault's backups as Vault::backupSummaries reports them, in JSON, TSV or, for any other
 * format, an aligned table. A summary with a negative entry count is one whose entries could not
 * be read, such as a backup under another master password. It prints "?" in TSV and the table, and
 * its entries, added, changed and removed fields are left out of its JSON object. The changes text
 * is printed for every backup.
 */
#include "cli/commands.h"
#include "cli/companion.h"
#include "cli/listing.h"
#include "vault/vault.h"
#include "vault/vaultbackups.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace CompanionCommands {

void describeBackups(QCommandLineParser &parser)
{
    parser.addOption(Companion::passwordStdinOption());
    parser.addOption(Companion::formatOption(ListFormats));
    parser.setApplicationDescription(
        parser.applicationDescription()
        + u"\n\nOne line per backup, newest first: its file name (as restore takes it), its "
          "number of entries, and what restoring it would change against the vault. A backup "
          "under another master password shows no entries."_qs);
}

int backups(Companion &companion, QCommandLineParser &parser)
{
    QString format;
    if (const int status = companion.formatValue(parser, ListFormats, &format);
        status != Companion::Ok)
        return status;
    if (const int status = companion.open(parser, false); status != Companion::Ok)
        return status;
    Vault &vault = companion.vault();
    const QList<Vault::BackupSummary> lines = vault.backupSummaries();

    // A negative count prints as "?", so -1 gives "?" and 12 gives "12".
    const auto entries = [](const Vault::BackupSummary &line) {
        return line.entries < 0 ? u"?"_qs : QString::number(line.entries);
    };
    QTextStream &out = companion.out();
    if (format == u"json") {
        QJsonArray array;
        for (const Vault::BackupSummary &line : lines) {
            QJsonObject object { { u"name"_qs, line.name },
                                 { u"saved"_qs,
                                   VaultBackups::timeOf(line.name).toString(Qt::ISODate) },
                                 { u"changes"_qs, line.changes } };
            // Only a readable backup has counts. Added, changed and removed say what restoring it
            // would do to the current vault.
            if (line.entries >= 0) {
                object.insert(u"entries"_qs, line.entries);
                object.insert(u"added"_qs, line.difference.added);
                object.insert(u"changed"_qs, line.difference.changed);
                object.insert(u"removed"_qs, line.difference.removed);
            }
            array.append(object);
        }
        out << QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
    } else if (format == u"tsv") {
        out << "name\tentries\tchanges\n";
        for (const Vault::BackupSummary &line : lines)
            out << line.name << '\t' << entries(line) << '\t' << line.changes << '\n';
    } else {
        // The name column is as wide as the longest name and never narrower than its heading.
        // Names of 4, 23 and 10 characters give 23, plus two spaces of gap. The entries column is
        // 9 wide, which fits "Entries" and its two spaces.
        qsizetype width = 4;
        for (const Vault::BackupSummary &line : lines)
            width = std::max(width, line.name.size());
        out << u"Name"_qs.leftJustified(width + 2) << "Entries  Changes\n";
        for (const Vault::BackupSummary &line : lines)
            out << line.name.leftJustified(width + 2) << entries(line).leftJustified(9)
                << line.changes << '\n';
    }
    out.flush();
    // No backups is the not-found status. The table and TSV still print their heading lines, and
    // JSON prints an empty array.
    return lines.isEmpty() ? Companion::NotFound : Companion::Ok;
}

} // namespace CompanionCommands

/*
 * Adds and runs the audit command. The output format is checked before the vault is opened, so a
 * bad --format fails before anything is read. The opened vault's entry store and master password
 * go to PasswordAudit::audit. Each finding then prints as one table line or one JSON object.
 */
#include "cli/commands.h"
#include "cli/companion.h"
#include "vault/passwordaudit.h"
#include "vault/vault.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

// The values --format accepts for audit, both checked by formatValue and offered by formatOption.
const QStringList AuditFormats = { u"table"_qs, u"json"_qs };

} // namespace

namespace CompanionCommands {

void describeAudit(QCommandLineParser &parser)
{
    parser.addOption(Companion::passwordStdinOption());
    parser.addOption(Companion::formatOption(AuditFormats));
    parser.setApplicationDescription(
        parser.applicationDescription()
        + u"\n\nOne line per entry with something to fix, with every reason: weak (below fair, "
          "as zxcvbn estimates it), reused by N entries, same as the master password, no "
          "location. No password is shown. Exit status 1 when something is found."_qs);
}

int audit(Companion &companion, QCommandLineParser &parser)
{
    QString format;
    if (const int status = companion.formatValue(parser, AuditFormats, &format);
        status != Companion::Ok)
        return status;
    if (const int status = companion.open(parser, false); status != Companion::Ok)
        return status;
    const Vault &vault = companion.vault();
    const EntryStore &store = vault.store();
    // Each finding holds a zero-based store row and its reasons. Rows are printed plus one, so the
    // first entry shows as row 1, the same numbering clip takes and turns back with row - 1.
    const QList<PasswordAudit::Finding> findings
        = PasswordAudit::audit(store, vault.MasterPassword());
    QTextStream &out = companion.out();
    if (format == u"json") {
        QJsonArray array;
        for (const PasswordAudit::Finding &finding : findings)
            array.append(
                QJsonObject { { u"row"_qs, finding.row + 1 },
                              { u"username"_qs, store.text(finding.row, EntryStore::Username) },
                              { u"location"_qs, store.text(finding.row, EntryStore::Location) },
                              { u"reasons"_qs, QJsonArray::fromStringList(finding.reasons) } });
        out << QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
    } else {
        for (const PasswordAudit::Finding &finding : findings)
            out << finding.row + 1 << "  " << store.text(finding.row, EntryStore::Username) << "  "
                << store.text(finding.row, EntryStore::Location) << "  "
                << finding.reasons.join(u"; "_qs) << '\n';
    }
    out.flush();
    // Any finding gives the not-found status, which the description calls exit status 1; a vault
    // with nothing to fix gives Ok.
    return findings.isEmpty() ? Companion::Ok : Companion::NotFound;
}

} // namespace CompanionCommands

#include "cli/commands.h"
#include "cli/companion.h"
#include "vault/passwordaudit.h"
#include "vault/vault.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace CompanionCommands {

void describeAudit(QCommandLineParser &parser)
{
    parser.addOption(Companion::passwordStdinOption());
    parser.addOption(QCommandLineOption(u"format"_qs, u"table (the default) or json."_qs,
                                        u"FORMAT"_qs, u"table"_qs));
    parser.setApplicationDescription(
        parser.applicationDescription()
        + u"\n\nOne line per entry with something to fix, with every reason: weak (below fair, "
          "as zxcvbn estimates it), reused by N entries, same as the master password, no "
          "location. No password is shown. Exit status 1 when something is found."_qs);
}

int audit(Companion &companion, QCommandLineParser &parser)
{
    const QString format = parser.value(u"format"_qs);
    if (format != u"table" && format != u"json")
        return companion.fail(
            Companion::Usage,
            QStringLiteral("unknown format \"%1\"; use table or json").arg(format));
    if (const int status = companion.open(parser, false); status != Companion::Ok)
        return status;
    const Vault &vault = companion.vault();
    const EntryStore &store = vault.store();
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
    return findings.isEmpty() ? Companion::Ok : Companion::NotFound;
}

} // namespace CompanionCommands

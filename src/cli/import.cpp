#include "cli/commands.h"
#include "cli/companion.h"
#include "cli/csvfile.h"
#include "vault/vault.h"
#include "vault/vaulttext.h"

#include <QCommandLineParser>
#include <QFile>
#include <QSet>
#include <QTextStream>

namespace CompanionCommands {

void describeImport(QCommandLineParser &parser)
{
    describeExport(parser);
    parser.addOption(QCommandLineOption(u"skip-bad"_qs,
                                        u"Store the rows that can be stored and report "
                                        "the others, instead of storing nothing."_qs));
}

int importCsv(Companion &companion, QCommandLineParser &parser)
{
    if (parser.positionalArguments().size() != 1)
        return companion.fail(Companion::Usage, u"import needs the FILE to read"_qs);
    const QString path = parser.positionalArguments().first();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return companion.fail(
            Companion::FileError,
            QStringLiteral("could not read \"%1\": %2").arg(path, file.errorString()));
    QList<CsvFile::Row> rows;
    QString error;
    if (!CsvFile::read(file.readAll(), &rows, &error))
        return companion.fail(Companion::Usage, QStringLiteral("%1: %2").arg(path, error));
    if (const int status = companion.open(parser, true); status != Companion::Ok)
        return status;

    // An entry the vault holds already, the same in all three fields, is not added again: an
    // import of the same file twice changes nothing the second time.
    const auto key = [](const Entry &entry) {
        return QStringList { entry.username, entry.password, entry.location };
    };
    QSet<QStringList> held;
    for (const Entry &entry : companion.vault().entries())
        held.insert(key(entry));
    QList<EntryChange> changes;
    int position = int(companion.vault().count());
    int bad = 0;
    int known = 0;
    for (CsvFile::Row &row : rows) {
        if (row.problem.isEmpty())
            row.problem = VaultText::entryProblem(row.entry);
        if (row.problem.isEmpty()) {
            if (held.contains(key(row.entry))) {
                ++known;
                continue;
            }
            held.insert(key(row.entry));
            changes.append(EntryChange::add(row.entry, position++));
            continue;
        }
        ++bad;
        companion.err() << path << ':' << row.line << ": " << row.problem << Qt::endl;
    }
    if (bad && !parser.isSet(u"skip-bad"_qs))
        return companion.fail(Companion::Usage,
                              QStringLiteral("%1 of %2 rows cannot be stored; nothing was "
                                             "imported (--skip-bad stores the others)")
                                  .arg(bad)
                                  .arg(rows.size()));
    const QString alreadyHeld = known ? QStringLiteral("; skipped %1 the vault holds already")
                                            .arg(Companion::counted(known, "entry", "entries"))
                                      : QString();
    if (changes.isEmpty())
        return companion.fail(Companion::NotFound, u"there was nothing to import"_qs + alreadyHeld);
    if (const int saved = companion.commit(changes); saved != Companion::Ok)
        return saved;
    QTextStream &err = companion.err();
    err << "Imported " << Companion::counted(changes.size(), "entry", "entries");
    if (bad)
        err << "; skipped " << bad << " that cannot be stored";
    err << alreadyHeld << "." << Qt::endl;
    return Companion::Ok;
}

} // namespace CompanionCommands

/*
 * Deletes one entry by its row number, asking on the terminal first unless --yes is given.
 */
#include "cli/commands.h"
#include "cli/companion.h"
#include "cli/terminal.h"
#include "vault/vault.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace CompanionCommands {

void describeRm(QCommandLineParser &parser)
{
    parser.addOption(Companion::passwordStdinOption());
    parser.addOption(QCommandLineOption(u"yes"_qs, u"Delete without asking."_qs));
    parser.addPositionalArgument(u"ROW"_qs, u"The entry's row number."_qs);
}

int rm(Companion &companion, QCommandLineParser &parser)
{
    int row = 0;
    if (const int status = companion.openRow(parser, true, u"rm needs the ROW to delete"_qs, &row);
        status != Companion::Ok)
        return status;
    // ROW counts from 1, as shown to the user, while the vault's entries count from 0.
    const Entry entry = companion.vault().entryAt(row - 1);
    // Without a terminal, confirm answers false, so a script must pass --yes or the entry stays.
    if (!parser.isSet(u"yes"_qs)
        && !Terminal::confirm(QStringLiteral("Delete row %1 (%2 at %3)?")
                                  .arg(row)
                                  .arg(entry.username, entry.location)))
        return companion.fail(Companion::NotFound, u"Entry not deleted, cancelled by user"_qs);
    // The removal is saved through commit; if the save fails, its status is returned and no
    // deletion is reported.
    if (const int saved = companion.commit(EntryChange::remove(row - 1)); saved != Companion::Ok)
        return saved;
    companion.err() << "Deleted row " << row << "." << Qt::endl;
    return Companion::Ok;
}

} // namespace CompanionCommands

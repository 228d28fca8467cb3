/*
 * Prints one entry by its row number, with the password masked unless --show-password is given.
 */
#include "cli/commands.h"
#include "cli/companion.h"
#include "vault/vault.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace CompanionCommands {

void describeShow(QCommandLineParser &parser)
{
    parser.addOption(Companion::passwordStdinOption());
    parser.addOption(QCommandLineOption(u"show-password"_qs, u"Show the password too."_qs));
    parser.addPositionalArgument(u"ROW"_qs, u"The entry's row number, as ls shows it."_qs);
}

int show(Companion &companion, QCommandLineParser &parser)
{
    int row = 0;
    if (const int status = companion.openRow(parser, false, u"show needs the ROW to show"_qs, &row);
        status != Companion::Ok)
        return status;
    // row is 1-based, while entryAt takes the 0-based index.
    const Entry entry = companion.vault().entryAt(row - 1);
    // The mask has one '*' per character, so it still shows the password's length; an 8-character
    // password prints as ********.
    const QString password
        = parser.isSet(u"show-password"_qs) ? entry.password : QString(entry.password.size(), u'*');
    companion.out() << "Row: " << row << "\nUsername: " << entry.username
                    << "\nPassword: " << password << "\nUsed At: " << entry.location << Qt::endl;
    return Companion::Ok;
}

} // namespace CompanionCommands

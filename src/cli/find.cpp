/*
 * Adds a TEXT argument and a --passwords switch to the list command's options, and runs the same
 * listing as list with its third argument set to true.
 */
#include "cli/commands.h"
#include "cli/companion.h"
#include "cli/listing.h"

#include <QCommandLineParser>

namespace CompanionCommands {

void describeFind(QCommandLineParser &parser)
{
    describeList(parser);
    parser.addOption(QCommandLineOption(
        u"passwords"_qs, u"Look in the passwords too, as the window's Search passwords does."_qs));
    parser.addPositionalArgument(u"TEXT"_qs,
                                 u"What to look for in user names and locations, in any letter "
                                 "case."_qs);
}

int find(Companion &companion, QCommandLineParser &parser)
{
    return listEntries(companion, parser, true);
}

} // namespace CompanionCommands

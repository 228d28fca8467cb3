#include "cli/commands.h"
#include "cli/companion.h"
#include "cli/listing.h"

#include <QCommandLineParser>

namespace CompanionCommands {

void describeFind(QCommandLineParser &parser)
{
    describeList(parser);
    parser.addPositionalArgument(u"TEXT"_qs, u"What to look for, in any letter case."_qs);
}

int find(Companion &companion, QCommandLineParser &parser)
{
    return listEntries(companion, parser, true);
}

} // namespace CompanionCommands

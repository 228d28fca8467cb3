#include "cli/commands.h"
#include "cli/companion.h"
#include "cli/passwordgenerator.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace CompanionCommands {

void describeGenerate(QCommandLineParser &parser)
{
    parser.addOption(Companion::lengthOption());
    parser.addOption(QCommandLineOption(u"no-symbols"_qs, u"Letters and digits only."_qs));
    parser.addOption(QCommandLineOption(u"no-digits"_qs, u"No digits."_qs));
}

int generate(Companion &companion, QCommandLineParser &parser)
{
    PasswordGenerator::Options options;
    if (const int status = companion.lengthValue(parser, &options.length); status != Companion::Ok)
        return status;
    options.symbols = !parser.isSet(u"no-symbols"_qs);
    options.digits = !parser.isSet(u"no-digits"_qs);
    companion.out() << PasswordGenerator::generate(options) << Qt::endl;
    return Companion::Ok;
}

} // namespace CompanionCommands

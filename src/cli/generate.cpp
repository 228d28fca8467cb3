/*
 * Implements the generate command. It turns --length or --words, the --no-* switches,
 * --avoid-lookalikes and --separator into PasswordGenerator options. It asks the generator what is
 * wrong with them, if anything, and otherwise prints one password or passphrase.
 */
#include "cli/commands.h"
#include "cli/companion.h"
#include "vault/passwordgenerator.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace CompanionCommands {

void describeGenerate(QCommandLineParser &parser)
{
    parser.addOption(Companion::lengthOption());
    parser.addOption(QCommandLineOption(u"no-upper"_qs, u"No capital letters."_qs));
    parser.addOption(QCommandLineOption(u"no-lower"_qs, u"No small letters."_qs));
    parser.addOption(QCommandLineOption(u"no-digits"_qs, u"No digits."_qs));
    parser.addOption(QCommandLineOption(u"no-symbols"_qs, u"No symbols."_qs));
    parser.addOption(QCommandLineOption(u"avoid-lookalikes"_qs,
                                        u"Leave out I, l, 1, O, 0, o and the quotes."_qs));
    parser.addOption(QCommandLineOption(
        u"words"_qs, u"A passphrase of N words (4 to 12) instead of characters."_qs, u"N"_qs));
    parser.addOption(QCommandLineOption(u"separator"_qs, u"What joins a passphrase's words (-)."_qs,
                                        u"S"_qs, u"-"_qs));
}

int generate(Companion &companion, QCommandLineParser &parser)
{
    PasswordGenerator::Options options;
    // --words replaces --length: when it is given, the length option is never read.
    if (parser.isSet(u"words"_qs)) {
        bool number = false;
        options.words = parser.value(u"words"_qs).toInt(&number);
        // A non-number or a count below 1 is marked -1 so the message below names the allowed
        // range; other counts, such as 20, are left to PasswordGenerator::problem.
        if (!number || options.words < 1)
            options.words = -1;
    } else if (const int status = companion.lengthValue(parser, &options.length);
               status != Companion::Ok) {
        return status;
    }
    options.upper = !parser.isSet(u"no-upper"_qs);
    options.lower = !parser.isSet(u"no-lower"_qs);
    options.digits = !parser.isSet(u"no-digits"_qs);
    options.symbols = !parser.isSet(u"no-symbols"_qs);
    options.avoidLookAlikes = parser.isSet(u"avoid-lookalikes"_qs);
    // Falls back to "-" through the option's default value when --separator is not given.
    options.separator = parser.value(u"separator"_qs);
    const QString problem = options.words < 0
        ? QStringLiteral("--words takes a number from %1 to %2")
              .arg(PasswordGenerator::FewestWords)
              .arg(PasswordGenerator::MostWords)
        : PasswordGenerator::problem(options);
    if (!problem.isEmpty())
        return companion.fail(Companion::Usage, problem);
    // Only the password itself goes to standard output, so it can be piped on.
    companion.out() << PasswordGenerator::generate(options) << Qt::endl;
    return Companion::Ok;
}

} // namespace CompanionCommands

/*
 * Implements the companion's add command. describeAdd registers its options and explains how the
 * password is supplied. add checks the arguments, opens the vault for writing, obtains the
 * password, checks the entry and commits it as a new last row.
 */
#include "cli/commands.h"
#include "cli/companion.h"
#include "vault/passwordgenerator.h"
#include "vault/vault.h"
#include "vault/vaulttext.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace CompanionCommands {

void describeAdd(QCommandLineParser &parser)
{
    parser.addOption(Companion::passwordStdinOption());
    parser.addOption(QCommandLineOption(u"username"_qs, u"The user name."_qs, u"U"_qs));
    parser.addOption(
        QCommandLineOption(u"location"_qs, u"The location (website or place)."_qs, u"L"_qs));
    parser.addOption(QCommandLineOption(u"generate"_qs, u"Store a generated password."_qs));
    parser.addOption(Companion::lengthOption());
    parser.setApplicationDescription(parser.applicationDescription()
                                     + u"\n\nThe entry's password never goes on the command "
                                       "line: it is asked for twice without echo, read from "
                                       "the second line of standard input with "
                                       "--password-stdin, or generated with --generate."_qs);
}

int add(Companion &companion, QCommandLineParser &parser)
{
    if (!parser.positionalArguments().isEmpty())
        return companion.fail(Companion::Usage,
                              u"add takes no row; see corvelle-cli add --help"_qs);
    // The password stays empty until the vault is open, so it is read after the master password.
    Entry entry { parser.value(u"username"_qs), {}, parser.value(u"location"_qs) };
    if (entry.username.isEmpty())
        return companion.fail(Companion::Usage, u"You must enter a username (--username)"_qs);
    PasswordGenerator::Options generated;
    // A bad --length is refused before the vault is opened.
    if (const int status = companion.lengthValue(parser, &generated.length);
        status != Companion::Ok)
        return status;
    // Opening comes before reading the entry's password because with --password-stdin the master
    // password is the first line of standard input and the entry's the second.
    if (const int status = companion.open(parser, true); status != Companion::Ok)
        return status;
    int status = Companion::Ok;
    // --generate takes precedence over any password input; --length matters only here.
    if (parser.isSet(u"generate"_qs))
        entry.password = PasswordGenerator::generate(generated);
    else if (!companion.readNewPassword(parser, u"password"_qs, &entry.password, &status))
        return status;
    // An empty line on standard input gives an empty password, refused here.
    if (entry.password.isEmpty())
        return companion.fail(Companion::Usage, u"You must enter a password"_qs);
    if (const QString problem = VaultText::entryProblem(entry); !problem.isEmpty())
        return companion.fail(Companion::Usage, problem);
    // The count before adding is the new entry's zero-based index; rows shown to users start at 1,
    // so a vault of 5 entries reports "Added row 6".
    const int row = int(companion.vault().count());
    if (const int saved = companion.commit(EntryChange::add(entry, row)); saved != Companion::Ok)
        return saved;
    companion.err() << "Added row " << row + 1
                    << (parser.isSet(u"generate"_qs) ? " with a generated password." : ".")
                    << Qt::endl;
    return Companion::Ok;
}

} // namespace CompanionCommands

/*
 * Implements the edit command. It takes the add command's options plus --password and a ROW, and
 * refuses to run unless at least one change is asked for. It opens the vault at that row and
 * applies only the given options to a copy of the entry. The result is checked, then committed as
 * an edit that keeps the entry in its row.
 */
#include "cli/commands.h"
#include "cli/companion.h"
#include "vault/passwordgenerator.h"
#include "vault/vault.h"
#include "vault/vaulttext.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace CompanionCommands {

void describeEdit(QCommandLineParser &parser)
{
    // Reuses add's options; this command reads --username, --location, --generate and --length
    // from them.
    describeAdd(parser);
    parser.addOption(QCommandLineOption(u"password"_qs,
                                        u"Ask for a new password (or read it from "
                                        "the second line of standard input)."_qs));
    parser.addPositionalArgument(u"ROW"_qs, u"The entry's row number."_qs);
}

int edit(Companion &companion, QCommandLineParser &parser)
{
    if (parser.positionalArguments().size() != 1)
        return companion.fail(Companion::Usage, u"edit needs the ROW to change"_qs);
    // --generate also counts as a new password, so it alone is enough for an edit.
    const bool newPassword = parser.isSet(u"password"_qs) || parser.isSet(u"generate"_qs);
    if (!parser.isSet(u"username"_qs) && !parser.isSet(u"location"_qs) && !newPassword)
        return companion.fail(Companion::NotFound,
                              u"nothing to change: give --username, --location, --password or "
                              "--generate"_qs);
    PasswordGenerator::Options generated;
    // The length is checked before the vault is opened, so a bad value fails first.
    if (const int status = companion.lengthValue(parser, &generated.length);
        status != Companion::Ok)
        return status;
    int row = 0;
    if (const int status
        = companion.openAt(parser, true, parser.positionalArguments().first(), &row);
        status != Companion::Ok)
        return status;
    // ROW is 1-based for the user; the vault's index is row - 1.
    Entry entry = companion.vault().entryAt(row - 1);
    entry.original.clear();
    if (parser.isSet(u"username"_qs))
        entry.username = parser.value(u"username"_qs);
    if (parser.isSet(u"location"_qs))
        entry.location = parser.value(u"location"_qs);
    int status = Companion::Ok;
    // --generate wins when both it and --password are given; when reading the new password fails,
    // readNewPassword leaves the exit status in status.
    if (parser.isSet(u"generate"_qs))
        entry.password = PasswordGenerator::generate(generated);
    else if (newPassword
             && !companion.readNewPassword(parser, u"password"_qs, &entry.password, &status))
        return status;
    // Checked after the options are applied, so clearing a field with an empty --username is
    // refused here.
    if (entry.username.isEmpty())
        return companion.fail(Companion::Usage, u"You must enter a username"_qs);
    if (entry.password.isEmpty())
        return companion.fail(Companion::Usage, u"You must enter a password"_qs);
    if (const QString problem = VaultText::entryProblem(entry); !problem.isEmpty())
        return companion.fail(Companion::Usage, problem);
    // The same index is both source and target, so the changed entry stays in its row.
    if (const int saved = companion.commit(EntryChange::edit(row - 1, entry, row - 1));
        saved != Companion::Ok)
        return saved;
    companion.err() << "Changed row " << row << "." << Qt::endl;
    return Companion::Ok;
}

} // namespace CompanionCommands

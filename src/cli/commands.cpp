/*
 * Holds the table of corvelle-cli's commands and the general help built from it. Each row pairs a
 * name, an argument synopsis and a summary with two functions: the describe function that adds the
 * command's options, and the run function that performs it. generalHelp lists the rows in table
 * order, and companionCommands hands the same table to its callers. describePasswordOnly serves
 * check, init and unseal, which take only --password-stdin.
 */
#include "cli/commands.h"

#include "cli/companion.h"

#include <QCommandLineParser>

namespace CompanionCommands {

// Shared by the rows of check, init and unseal. A command that needs any further option needs a
// describe function of its own.
void describePasswordOnly(QCommandLineParser &parser)
{
    parser.addOption(Companion::passwordStdinOption());
}

} // namespace CompanionCommands

// The meanings are a fixed text, not derived from the Companion status values the commands return,
// so the two are kept in step by hand.
QString exitStatuses()
{
    return u"Exit status: 0 done; 1 not found or nothing to do; 2 wrong password or bad usage; "
           "3 the vault or another file could not be read or written."_qs;
}

QString Companion::generalHelp()
{
    // $XDG_DATA_HOME and ~ appear as written; the help does not expand them.
    QString text = u"Usage: corvelle-cli [--vault PATH] COMMAND [OPTIONS]\n\n"
                   "The entries of Corvelle's vault from the terminal. The vault is the one the "
                   "window program uses: data.enc next to the program when one is there, "
                   "otherwise in $XDG_DATA_HOME/Corvelle (normally ~/.local/share/Corvelle). "
                   "--vault PATH before the command (or CORVELLE_VAULT) names another vault file, "
                   "anywhere; its lock, backups and conflict copies live beside it.\n\n"
                   "Commands:\n"_qs;
    // Each row prints its name, a space and its arguments, padded to 40 characters, then the
    // summary. "show ROW" has 8 characters and gets 32 spaces. A command without arguments still
    // gets the space, and a usage longer than 40 would not be cut, so its summary would follow
    // directly.
    for (const CompanionCommand &command : companionCommands()) {
        const QString usage
            = QString::fromLatin1(command.name) + u' ' + QString::fromLatin1(command.arguments);
        text += u"  " + usage.leftJustified(40) + QString::fromLatin1(command.summary) + u'\n';
    }
    text += u"\n\"corvelle-cli COMMAND --help\" describes a command and its options; "
            "\"corvelle-cli --version\" says which version this is.\n"
            "The master password is asked for on the terminal without echo, or read from "
            "standard input with --password-stdin.\n\n"_qs
        + exitStatuses() + u'\n';
    return text;
}

std::span<const CompanionCommand> companionCommands()
{
    using namespace CompanionCommands;
    // Static, so the table lives as long as the program and the returned span stays valid. The
    // order here is the help's order. Each row's describe and run functions are the ones declared
    // in commands.h, and a new command needs both there plus a row here.
    static constexpr CompanionCommand commands[] = {
        { "ls", "", "list the entries with their row numbers", describeList, ls },
        { "find", "TEXT", "list the entries whose user name or location holds TEXT", describeFind,
          find },
        { "show", "ROW", "show one entry", describeShow, show },
        { "clip", "ROW [username|password|location]", "copy a field to the clipboard for a while",
          describeClip, clip },
        { "add", "--username U", "add an entry", describeAdd, add },
        { "edit", "ROW", "change an entry", describeEdit, edit },
        { "rm", "ROW", "delete an entry", describeRm, rm },
        { "generate", "", "print a new random password", describeGenerate, generate },
        { "export", "FILE", "write the entries to a CSV or KeePass XML file (plain text)",
          describeExport, exportFile },
        { "import", "SOURCE", "add the logins of another keeper's file or pass store",
          describeImport, importFile },
        { "check", "", "report what in the vault loads unusually", describePasswordOnly, check },
        { "init", "", "create a new vault with a master password", describePasswordOnly, init },
        { "seal", "", "encrypt the vault with the master password", describeSeal, seal },
        { "unseal", "", "turn a sealed vault back into the legacy file", describePasswordOnly,
          unseal },
        { "passwd", "", "change the master password", describePasswd, passwd },
        { "backups", "", "list the backups of the vault", describeBackups, backups },
        { "restore", "BACKUP", "make the vault's entries a backup's", describeRestore, restore },
        { "merge", "FILE", "merge another copy of the vault into it", describeMerge, merge },
        { "audit", "", "list the entries whose passwords have something to fix", describeAudit,
          audit },
        { "git", "[ARGS...]",
          "run git in the vault's folder; \"git init\" sets it up for the vault", describeGit,
          git },
        { "sync", "", "commit, pull and push the vault's git repository", describeSync, sync },
        { "merge-driver", "BASE OURS THEIRS [PATH]", "merge three versions of the vault, for git",
          describeMergeDriver, mergeDriver },
        { "diff-text", "FILE", "the entries of a version of the vault, for git's diffs",
          describeDiffText, diffText },
    };
    return commands;
}

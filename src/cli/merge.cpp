/*
 * Merges another copy of the vault into the open one. describeMerge adds the options and help
 * text. merge checks the arguments, opens the vault and reads FILE through Vault::mergeFile into a
 * FileMerge. It then either lists the conflicts and stops without writing, or settles every
 * conflict the same way with --keep and replaces the vault's entries with the result.
 */
#include "cli/commands.h"
#include "cli/companion.h"
#include "vault/vault.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>

namespace {

// In the order of VaultMerge::Choice.
const QStringList KeepChoices
    = { QStringLiteral("mine"), QStringLiteral("theirs"), QStringLiteral("both") };

} // namespace

namespace CompanionCommands {

void describeMerge(QCommandLineParser &parser)
{
    parser.addOption(Companion::passwordStdinOption());
    Companion::offerChoices(u"keep"_qs, KeepChoices);
    parser.addOption(QCommandLineOption(
        u"keep"_qs, u"Settle every conflict: keep mine, theirs or both."_qs, u"WHICH"_qs));
    parser.addPositionalArgument(u"FILE"_qs,
                                 u"Another copy of the vault, such as a conflict "
                                 "copy that a file-sync program left."_qs);
    parser.setApplicationDescription(
        parser.applicationDescription()
        + u"\n\nMerges three ways when a backup holds the version both descend from, else two "
          "ways: what only one side changed is taken. Entries changed differently on both sides "
          "are conflicts: they are listed and nothing is written (exit status 1), unless --keep "
          "settles them. A FILE under another master password asks for it (with "
          "--password-stdin, the next line)."_qs);
}

int merge(Companion &companion, QCommandLineParser &parser)
{
    if (parser.positionalArguments().size() != 1)
        return companion.fail(Companion::Usage, u"merge needs the FILE to merge"_qs);
    const QString keep = parser.value(u"keep"_qs);
    const QStringList &choices = KeepChoices;
    // An unknown --keep value is refused before any file is touched. --keep with an empty value is
    // refused here too, since the list holds no empty string.
    if (parser.isSet(u"keep"_qs) && !choices.contains(keep))
        return companion.fail(
            Companion::Usage,
            QStringLiteral("--keep takes mine, theirs or both, not \"%1\"").arg(keep));
    const QString path = parser.positionalArguments().first();
    // FILE is checked before the vault is opened, so a wrong path fails first.
    if (!QFileInfo(path).isFile())
        return companion.fail(Companion::NotFound,
                              QStringLiteral("there is no file \"%1\"").arg(path));
    if (const int status = companion.open(parser, true); status != Companion::Ok)
        return status;
    Vault &vault = companion.vault();
    FileMerge file;
    // readOther calls the lambda with a password, and the lambda fills file from path. According
    // to the help text, a FILE under another master password asks for that password.
    if (const int status = companion.readOther(
            parser, path,
            [&](const QString &password) { return vault.mergeFile(path, &file, password); });
        status != Companion::Ok)
        return status;

    const VaultMerge &merge = file.merge();
    const auto conflicts = merge.conflicts();
    // When there are conflicts and no --keep, each conflict is printed on standard output and the
    // command fails before anything is saved.
    if (!conflicts.isEmpty() && !parser.isSet(u"keep"_qs)) {
        QTextStream &out = companion.out();
        for (const VaultMerge::Conflict &conflict : conflicts) {
            // A negative row marks the side that deleted the entry, so the username and location
            // are read from the side that still has it.
            const EntryStore &side = conflict.mine >= 0 ? merge.mine() : merge.theirs();
            const qsizetype row = conflict.mine >= 0 ? conflict.mine : conflict.theirs;
            out << side.text(row, EntryStore::Username) << " at "
                << side.text(row, EntryStore::Location) << ": "
                << (conflict.mine < 0         ? "deleted here, changed there"
                        : conflict.theirs < 0 ? "changed here, deleted there"
                                              : "changed differently here and there")
                << '\n';
        }
        out.flush();
        return companion.fail(
            Companion::NotFound,
            QStringLiteral("%1 %2 changed on both sides; nothing was written. Settle them with "
                           "--keep mine, --keep theirs or --keep both")
                .arg(conflicts.size())
                .arg(conflicts.size() == 1 ? u"entry was"_qs : u"entries were"_qs));
    }
    // Every conflict gets the same choice, which is its index in KeepChoices; that list follows
    // VaultMerge::Choice, so --keep theirs gives Choice 1. Without --keep, this point is reached
    // only when there are no conflicts, so the "both" fallback yields an empty list.
    EntryStore merged = merge.result(QList<VaultMerge::Choice>(
        conflicts.size(), VaultMerge::Choice(choices.indexOf(keep.isEmpty() ? u"both"_qs : keep))));
    // The reported count is the changes taken from FILE plus each settled conflict; for example, 3
    // of their changes and 2 conflicts report 5 changes.
    const qsizetype changes = merge.theirChanges() + conflicts.size();
    if (const int status = companion.replaceEntries(merged); status != Companion::Ok)
        return status;
    companion.err() << "Merged " << changes << (changes == 1 ? " change" : " changes") << " from "
                    << path << (file.hasBase() ? " (three ways)" : " (two ways)") << "."
                    << Qt::endl;
    return Companion::Ok;
}

} // namespace CompanionCommands

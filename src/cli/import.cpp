/*
 * Provides the import command: describeImport declares its options and the optional SOURCE, and
 * importFile reads another program's export or a pass store into an ImportBatch. It then compares
 * that batch with the vault's entries and appends the new logins in one commit. A source that
 * needs no password is read before the vault is opened. A source that needs one is read after it,
 * so both passwords can come, in that order, on standard input. Any login that cannot be stored
 * stops the whole import unless --skip-bad is given, and --dry-run stops after the report.
 */
#include "cli/commands.h"
#include "cli/companion.h"
#include "exchange/importbatch.h"
#include "exchange/importsource.h"
#include "exchange/passstore.h"
#include "vault/vault.h"
#include "vault/wipe.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace CompanionCommands {

void describeImport(QCommandLineParser &parser)
{
    parser.addOption(Companion::passwordStdinOption());
    // The same list of names goes into the help text and into offerChoices, so the formats the
    // help names and the choices offered agree.
    QStringList formats = ImportSource::formatNames();
    parser.addOption(QCommandLineOption(
        u"format"_qs,
        u"Read the file as FORMAT: "_qs + formats.join(u", "_qs)
            + u". Without it, the format is recognised from what the file holds."_qs,
        u"FORMAT"_qs));
    Companion::offerChoices(u"format"_qs, formats);
    parser.addOption(QCommandLineOption(
        u"key-file"_qs, u"The key file of a KeePass database that has one."_qs, u"FILE"_qs));
    parser.addOption(
        QCommandLineOption(u"dry-run"_qs, u"Say what would be imported, and write nothing."_qs));
    parser.addOption(QCommandLineOption(u"skip-bad"_qs,
                                        u"Store the logins that can be stored and report "
                                        "the others, instead of storing nothing."_qs));
    parser.addPositionalArgument(
        u"SOURCE"_qs,
        u"The file to read: a CSV file (Chrome, Firefox, LastPass, 1Password, Bitwarden, "
        "KeePassXC), a KeePass database (.kdbx; its master password is asked for, or read from "
        "the line of standard input after the vault's), a KeePass XML export, a Bitwarden JSON "
        "export or a 1Password .1pux export; or a pass store's folder (with --format pass and "
        "no SOURCE, the store pass uses)."_qs,
        u"[SOURCE]"_qs);
}

int importFile(Companion &companion, QCommandLineParser &parser)
{
    const QStringList arguments = parser.positionalArguments();
    // Unknown here means no format was forced. formatNamed also returns Unknown for a name it does
    // not know, which is why a given but unknown name is refused instead of falling back to
    // recognising the format.
    ImportSource::Format forced = ImportSource::Format::Unknown;
    if (parser.isSet(u"format"_qs)) {
        forced = ImportSource::formatNamed(parser.value(u"format"_qs));
        if (forced == ImportSource::Format::Unknown)
            return companion.fail(Companion::Usage,
                                  QStringLiteral("--format must be one of %1")
                                      .arg(ImportSource::formatNames().join(u", "_qs)));
    }
    // Exactly one SOURCE is needed; only --format pass may leave it out. For example, "import
    // --format pass" passes this check, while "import" alone or "import a b" fails with a usage
    // error.
    if (arguments.size() > 1 || (arguments.isEmpty() && forced != ImportSource::Format::PassStore))
        return companion.fail(Companion::Usage, u"import needs the SOURCE to read"_qs);
    // An empty argument list reaches this point only for the pass store, which then uses its
    // default folder.
    const QString path = arguments.isEmpty() ? PassStore::defaultFolder() : arguments.first();
    ImportSource source(path, forced);
    if (parser.isSet(u"key-file"_qs))
        source.setKeyFile(parser.value(u"key-file"_qs));
    // The format is settled here, forced or recognised, before any password is asked for or the
    // vault is opened; a failure exits with FileError.
    if (!source.recognise())
        return companion.fail(
            Companion::FileError,
            QStringLiteral("could not read \"%1\": %2").arg(path, source.errorString()));
    const bool dryRun = parser.isSet(u"dry-run"_qs);

    // A database's password is asked for after the vault's, so that both can come, in that
    // order, on standard input; the other files are read before the vault is opened.
    ImportBatch batch;
    // Fills the batch from the source. A wrong password maps to Usage (exit 2) and any other
    // failure to FileError (exit 3); either way nothing has been written yet.
    const auto readSource = [&](const QString &password) {
        const ImportSource::Result result = source.read(password, &batch);
        if (result == ImportSource::Result::Read)
            return int(Companion::Ok);
        return companion.fail(result == ImportSource::Result::WrongPassword ? Companion::Usage
                                                                            : Companion::FileError,
                              QStringLiteral("%1: %2; nothing was imported")
                                  .arg(source.path(), source.errorString()));
    };
    // Reading now means that a bad file fails before the vault's master password is asked for.
    if (!source.needsPassword()) {
        if (const int status = readSource(QString()); status != Companion::Ok)
            return status;
    }
    // The second argument is false for a dry run, which writes nothing.
    if (const int status = companion.open(parser, !dryRun); status != Companion::Ok)
        return status;
    if (source.needsPassword()) {
        QString password;
        // Asked for only after the vault is open, so with --password-stdin this password comes
        // from the line after the vault's.
        if (!companion.readPassword(parser, QStringLiteral("Master password of \"%1\": ").arg(path),
                                    &password))
            return companion.fail(
                Companion::Usage,
                QStringLiteral("no master password for \"%1\" was given").arg(path));
        const int status = readSource(password);
        // Wiped before the status is looked at, so the password is cleared on failure as well as
        // on success.
        wipe(password);
        if (status != Companion::Ok)
            return status;
    }

    // The batch is moved into the plan and is not used again. The plan splits the logins into
    // added, a count of duplicates and bad ones.
    const ImportPlan plan = ImportPlan::make(std::move(batch), companion.vault().entries());
    QTextStream &err = companion.err();
    for (const ImportedLogin &login : plan.bad) {
        // Sources with line numbers report file:line; the others name the login by its origin
        // instead.
        if (login.line > 0)
            err << source.path() << ':' << login.line << ": " << login.problem << Qt::endl;
        else
            err << source.path() << ": " << login.origin << ": " << login.problem << Qt::endl;
    }
    for (const QString &line : plan.summary())
        err << line << Qt::endl;
    // The total behind the message. For example, 10 added, 3 duplicates and 2 bad give "2 of 15
    // rows" for a CSV file.
    const qsizetype logins = plan.added.size() + plan.duplicates + plan.bad.size();
    // A dry run also reaches this check, so it fails for bad logins just as a real import would.
    if (!plan.bad.isEmpty() && !parser.isSet(u"skip-bad"_qs))
        return companion.fail(
            Companion::Usage,
            QStringLiteral("%1 of %2 %3 cannot be stored; nothing was imported (--skip-bad "
                           "stores the others)")
                .arg(plan.bad.size())
                .arg(logins)
                .arg(source.format() == ImportSource::Format::Csv ? u"rows"_qs : u"logins"_qs));
    // Returns before the empty-plan check, so a dry run that would add nothing still exits Ok.
    if (dryRun) {
        err << "Nothing was written (--dry-run)." << Qt::endl;
        return Companion::Ok;
    }
    const QString alreadyHeld = plan.duplicates
        ? QStringLiteral("; skipped %1 the vault holds already")
              .arg(Companion::counted(plan.duplicates, "entry", "entries"))
        : QString();
    // When every login is already held or cannot be stored, the exit status is NotFound (1).
    if (plan.added.isEmpty())
        return companion.fail(Companion::NotFound, u"there was nothing to import"_qs + alreadyHeld);
    QList<EntryChange> changes;
    // New entries go after the existing ones, in plan order. For example, in a vault of 40 entries
    // they take positions 40, 41, and so on.
    int position = int(companion.vault().count());
    for (const Entry &entry : plan.added)
        changes.append(EntryChange::add(entry, position++));
    // All additions go in a single commit, so either all of them are saved or the commit's failure
    // status is returned.
    if (const int saved = companion.commit(changes); saved != Companion::Ok)
        return saved;
    err << "Imported " << Companion::counted(changes.size(), "entry", "entries");
    if (!plan.bad.isEmpty())
        err << "; skipped " << plan.bad.size() << " that cannot be stored";
    err << alreadyHeld << "." << Qt::endl;
    return Companion::Ok;
}

} // namespace CompanionCommands

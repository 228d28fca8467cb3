/*
 * Runs one corvelle-cli invocation. run() takes the vault choice off the arguments and calls
 * runCommand(), which answers the built-in flags itself and otherwise finds the named command in
 * the table, builds its option parser and hands control to that command's run. Commands call back
 * into the helpers here: open() checks the file, locks it for writing and admits the user before
 * loading, and saved() turns every save result into an exit status and a message. The vault is
 * made on first use and closed by run() when the command returns. Failed writes to standard output
 * are recorded by writeOut() and flushOut() and checked once at the end by outputProblem().
 */
#include "cli/companion.h"

#include "cli/commands.h"
#include "cli/terminal.h"
#include "vault/atomicfile.h"
#include "vault/modglobals.h"
#include "vault/sealedvault.h"
#include "vault/vault.h"
#include "vault/vaultbackups.h"
#include "vault/vaultlocation.h"
#include "version/corvelleversion.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <cstdio>

// The streams are held by reference, so they must outlive the companion; the clipboard access is
// moved in.
Companion::Companion(QTextStream &out, QTextStream &err, ClipboardAccess clipboard)
    : m_out(out)
    , m_err(err)
    , m_clipboard(std::move(clipboard))
{ }

Companion::~Companion() = default;

int Companion::fail(int status, const QString &message)
{
    // Qt::endl flushes, so the message is on standard error before the status goes back to the
    // caller.
    m_err << "corvelle-cli: " << message << Qt::endl;
    return status;
}

int Companion::run(const QStringList &arguments)
{
    // "--vault PATH" comes before the command; CORVELLE_VAULT stands for it.
    QStringList command = arguments;
    QString problem;
    // The arguments are copied because takeVaultChoice receives them by pointer and may change
    // them. When the choice cannot be taken, no command runs and the problem is bad usage.
    int status = takeVaultChoice(&command, &problem) ? runCommand(command) : fail(Usage, problem);
    // The lock goes as soon as the command is done, however the program then ends.
    if (m_vault)
        m_vault->close();
    // Output that did not reach its file is a failure however the command went: a listing cut
    // short on a full disk is not a backup.
    if (const QString reason = outputProblem(); !reason.isEmpty() && status != FileError)
        status = fail(FileError, u"could not write the output: "_qs + reason);
    return status;
}

void Companion::writeOut(const QByteArray &bytes)
{
    // errno is cleared so that a short write is not blamed on a stale value. Only the first
    // failure's reason is kept, because m_outputErrno is set only while it is still zero.
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size())
        && m_outputErrno == 0)
        m_outputErrno = errno;
}

void Companion::flushOut()
{
    // The text stream is flushed before stdio's buffer, so what it holds is handed on first. A
    // failed fflush records its errno only if no earlier failure was kept.
    errno = 0;
    m_out.flush();
    if (std::fflush(stdout) != 0 && m_outputErrno == 0)
        m_outputErrno = errno;
}

QString Companion::outputProblem()
{
    // The stream's own write fails first when what it holds is all there is to write; its reason
    // is taken before the next call can clear it.
    errno = 0;
    m_out.flush();
    const int streamReason = errno;
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    // Reasons in order of preference: the first failure kept by writeOut or flushOut, then this
    // fflush, then the stream's own flush.
    const int reason = m_outputErrno ? m_outputErrno : errno ? errno : streamReason;
    // ferror is sticky, so an fwrite that failed earlier still counts as a failure even when this
    // fflush succeeds.
    if (flushed && !std::ferror(stdout) && m_out.status() == QTextStream::Ok)
        return {};
    // A file device's own message is preferred, except when it only says "Unknown error"; in that
    // case the errno text says more.
    if (const auto *device = qobject_cast<QFileDevice *>(m_out.device()); device
        && device->error() != QFileDevice::NoError && device->errorString() != u"Unknown error")
        return device->errorString();
    return reason ? AtomicFile::reasonFor(reason) : u"the system gave no reason"_qs;
}

int Companion::runCommand(const QStringList &arguments)
{
    // value(1) is empty when no command was given, which leads to the general help on standard
    // error.
    const QString name = arguments.value(1);
    // For the build, which installs the manual page made from it.
    if (name == u"--manual") {
        m_out << manualPage() << Qt::flush;
        return Ok;
    }
    if (name == u"--completion") {
        // With no shell named, value(2) is empty, completion() returns empty, and the run ends as
        // bad usage.
        const QString script = completion(arguments.value(2));
        if (script.isEmpty())
            return fail(Usage, u"--completion takes bash, zsh or fish"_qs);
        m_out << script << Qt::flush;
        return Ok;
    }
    // For the completions: the backups a restore can name. Their names are no secret, so no
    // password is asked for.
    if (name == u"--backup-names") {
        // Only the backup folder is listed; the vault is neither made nor locked.
        for (const QString &backup : VaultBackups(vaultFolder()).names())
            m_out << backup << '\n';
        m_out.flush();
        return Ok;
    }
    if (name == u"--version") {
        m_out << "corvelle-cli " << CorvelleVersion::Major << '.' << CorvelleVersion::Minor
              << Qt::endl;
        return Ok;
    }
    // With no command, the help goes to standard error and the status is Usage. When help is asked
    // for, it goes to standard output with Ok.
    if (name.isEmpty() || name == u"--help" || name == u"-h" || name == u"help") {
        (name.isEmpty() ? m_err : m_out) << generalHelp() << Qt::flush;
        return name.isEmpty() ? Usage : Ok;
    }
    // git takes its own options, whatever they are; only its help is the companion's.
    if (name == u"git" && arguments.size() > 2 && arguments[2] != u"--help"
        && arguments[2] != u"-h")
        return CompanionCommands::gitIn(*this, arguments.mid(2));
    const CompanionCommand *command = nullptr;
    // The loop has no break, so if two entries shared a name, the later one would be chosen.
    for (const CompanionCommand &each : companionCommands()) {
        if (name == QLatin1StringView(each.name))
            command = &each;
    }
    if (!command)
        return fail(Usage,
                    QStringLiteral("unknown command \"%1\"; see corvelle-cli --help").arg(name));

    QCommandLineParser parser;
    QString summary = QString::fromLatin1(command->summary);
    // The first letter is raised for the help text, so "show an entry" becomes "Show an entry."
    // before the exit statuses.
    summary[0] = summary[0].toUpper();
    parser.setApplicationDescription(summary + u".\n\n" + exitStatuses());
    const QCommandLineOption help({ u"h"_qs, u"help"_qs }, u"Show this help."_qs);
    parser.addOption(help);
    command->describe(parser);

    const QString commandName = QString::fromLatin1(command->name);
    // The parser takes its first element as the program, so "corvelle-cli NAME" stands there;
    // mid(2) drops the program and the command's name.
    if (!parser.parse(QStringList { u"corvelle-cli "_qs + commandName } + arguments.mid(2)))
        return fail(Usage, parser.errorText() + u"; see corvelle-cli " + commandName + u" --help");
    if (parser.isSet(help)) {
        // Qt names the program by its path; the usage line names the command too.
        QString text = parser.helpText();
        const qsizetype options = text.indexOf(u" [options]");
        // Everything before " [options]" in Qt's usage line is replaced, giving "Usage:
        // corvelle-cli NAME [options] …".
        text.replace(0, options, u"Usage: corvelle-cli " + commandName);
        m_out << text << Qt::flush;
        return Ok;
    }
    // The command decides whether it opens the vault, and whether it opens it for writing.
    return command->run(*this, parser);
}

Vault &Companion::vault()
{
    // Later calls get this same object, which run() closes after the command.
    if (!m_vault)
        m_vault = std::make_unique<Vault>(vaultFolder());
    return *m_vault;
}

int Companion::open(QCommandLineParser &parser, bool forWriting)
{
    Vault &opened = vault();
    const QString path = opened.path();
    // The existence check comes first, so a missing file is NotFound rather than a read failure.
    if (!QFileInfo::exists(path))
        return fail(NotFound,
                    QStringLiteral("there is no vault at \"%1\"; start Corvelle to create "
                                   "one, or use corvelle-cli init")
                        .arg(path));
    // Only writing runs take the lock. It is taken before the first read, so what is read is held
    // under the lock until the save. Read-only runs take no lock.
    if (forWriting) {
        if (const int status = lock(); status != Ok)
            return status;
    }
    if (!opened.readFirstLine())
        return fail(FileError,
                    QStringLiteral("could not read the vault file \"%1\": %2")
                        .arg(path, opened.errorString()));
    // A vault restored with a looser mode is the user's alone again, as the window makes it.
    opened.session().file().makeOwnerOnly();
    if (opened.isSealed()) {
        if (!opened.session().checkSealedHeader())
            return fail(FileError,
                        QStringLiteral("could not open the vault file \"%1\": %2")
                            .arg(path, opened.errorString()));
    } else if (opened.MasterPassword().isEmpty()) {
        return fail(NotFound,
                    QStringLiteral("the vault \"%1\" has no master password yet; start "
                                   "Corvelle or use corvelle-cli init to choose one")
                        .arg(path));
    }
    // The password is asked for only after the file has passed these checks, so nobody is prompted
    // for a vault that cannot be opened.
    if (const int status = admit(parser); status != Ok)
        return status;
    // The entries are loaded only after admission.
    if (!opened.load())
        return fail(FileError,
                    QStringLiteral("could not read the vault file \"%1\": %2")
                        .arg(path, opened.errorString()));
    return Ok;
}

int Companion::admit(QCommandLineParser &parser)
{
    QString typed;
    if (const int status = readMasterPassword(parser, &typed); status != Ok)
        return status;
    Vault &opened = vault();
    // Refused carries the vault's own reason as a file error. Only Wrong goes on to the password
    // message.
    switch (opened.admit(typed)) {
    case Vault::Admission::Admitted:
        return Ok;
    case Vault::Admission::Refused:
        return fail(FileError,
                    QStringLiteral("could not open the vault file \"%1\": %2")
                        .arg(opened.path(), opened.errorString()));
    case Vault::Admission::Wrong:
        break;
    }
    // An unsealed vault that admitted nobody may be a sealed file whose header this program cannot
    // read. Up to ShortestSealed bytes are read to warn about that case, since the user would
    // otherwise see only a wrong password.
    if (!opened.isSealed()) {
        QByteArray start;
        QFile file(opened.path());
        if (file.open(QIODevice::ReadOnly))
            start = file.read(SealedVault::ShortestSealed);
        SealedVault::Header header;
        QString why;
        if (SealedVault::beginsLikeSealed(start) && !SealedVault::readHeader(start, &header, &why))
            m_err << "corvelle-cli: the vault file begins like a sealed vault but is not one this "
                     "program can open ("
                  << why << "), so it was read as a legacy vault" << Qt::endl;
    }
    return fail(Usage, u"Sorry, the password you entered was not correct."_qs);
}

int Companion::lock()
{
    VaultSession &session = vault().session();
    const QString path = session.path();
    switch (session.lock()) {
    case VaultSession::LockResult::Taken:
        // Leftover temporaries are removed only once the lock is held.
        session.file().removeLeftoverTemporaries();
        return Ok;
    case VaultSession::LockResult::InUse:
        break;
    case VaultSession::LockResult::Failed:
        return fail(FileError,
                    QStringLiteral("could not lock the vault file \"%1\": %2")
                        .arg(path, session.errorString()));
    }
    // Another run of this program is named; anything else is the window.
    const VaultLock &held = session.vaultLock();
    // A holder that is not the companion is taken to be the window, which has to be closed.
    // Another companion run is named with its process, and its finish can simply be waited for.
    if (held.holderProgram() != VaultLock::CompanionName)
        return fail(FileError,
                    QStringLiteral("Corvelle is already open with the vault file \"%1\"; "
                                   "close it first. Nothing was changed.")
                        .arg(path));
    return fail(FileError,
                QStringLiteral("%1 (process %2) is using the vault file \"%3\"; try again when "
                               "it has finished. Nothing was changed.")
                    .arg(held.holderProgram())
                    .arg(held.holderProcess())
                    .arg(path));
}

int Companion::readMasterPassword(QCommandLineParser &parser, QString *typed)
{
    if (readPassword(parser, u"Master password: "_qs, typed))
        return Ok;
    // The message depends on where the password was wanted: standard input with --password-stdin,
    // or else the terminal.
    return fail(Usage,
                parser.isSet(u"password-stdin"_qs)
                    ? u"no master password on standard input"_qs
                    : u"there is no terminal to ask for the master password on; use "
                      "--password-stdin"_qs);
}

int Companion::commit(EntryChange change)
{
    // A single change is wrapped in a one-element list, so both overloads take the same path.
    QList<EntryChange> changes { change };
    return commit(changes);
}

int Companion::commit(QList<EntryChange> &changes)
{
    return saved(vault().apply(changes));
}

int Companion::saved(Vault::SaveResult result)
{
    Vault &opened = vault();
    switch (result) {
    case Vault::SaveResult::Saved:
        // A save that succeeded stays Ok even when no backup could be kept; the missing backup is
        // only a warning.
        if (const QString problem = opened.session().backupProblem(); !problem.isEmpty())
            m_err << "corvelle-cli: saved, but no backup was kept of the version before: "
                  << problem << Qt::endl;
        return Ok;
    case Vault::SaveResult::Failed:
        // The failure text's blank lines are turned into spaces, so the message stays on one line
        // of standard error.
        return fail(FileError,
                    modGlobals::FileFailureText(
                        modGlobals::FileAction::Save, opened.path(), opened.errorString(),
                        u"Nothing was changed; the file still holds what it held "
                        "before."_qs)
                        .replace(u"\n\n"_qs, u" "_qs));
    case Vault::SaveResult::ChangedOutside:
        break;
    }
    return fail(FileError,
                QStringLiteral("the vault file \"%1\" was changed by another program "
                               "while this command ran; nothing was written")
                    .arg(opened.path()));
}

int Companion::readOther(QCommandLineParser &parser, const QString &path,
                         const std::function<Vault::ReadResult(const QString &)> &read)
{
    // The empty password stands for the vault's own master password. Only WrongPassword leads to
    // asking for the file's own password, and only once.
    Vault::ReadResult result = read(QString());
    if (result == Vault::ReadResult::WrongPassword) {
        QString own;
        if (!readPassword(parser,
                          QStringLiteral("\"%1\" has another master password. Its master "
                                         "password: ")
                              .arg(path),
                          &own))
            return fail(
                Usage,
                QStringLiteral("\"%1\" has another master password, and none was given").arg(path));
        // The second read's result replaces the first. A second WrongPassword gives bad usage with
        // the session's reason.
        result = read(own);
    }
    switch (result) {
    case Vault::ReadResult::Read:
        return Ok;
    case Vault::ReadResult::WrongPassword:
        return fail(Usage, vault().session().errorString());
    case Vault::ReadResult::Unusable:
        return fail(FileError,
                    QStringLiteral("\"%1\" was not read: %2; nothing was changed")
                        .arg(path, vault().session().errorString()));
    case Vault::ReadResult::OtherKey:
    // OtherKey and Failed share the generic read failure.
    case Vault::ReadResult::Failed:
        break;
    }
    return fail(
        FileError,
        QStringLiteral("could not read \"%1\": %2").arg(path, vault().session().errorString()));
}

int Companion::replaceEntries(EntryStore &entries)
{
    // This goes through saved(), so the backup warning and the failure messages match commit().
    return saved(vault().replaceEntries(entries));
}

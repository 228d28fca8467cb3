// The vault in a git repository: git set up for it (init), git run in its folder, the merge
// driver and the diff text git calls, and sync (commit, pull with the driver, push).

#include "cli/commands.h"
#include "cli/companion.h"
#include "cli/terminal.h"
#include "vault/atomicfile.h"
#include "vault/sealedvault.h"
#include "vault/userchannel.h"
#include "vault/vaultfile.h"
#include "vault/vaultlocation.h"
#include "vault/vaultmerge.h"
#include "vault/vaultsession.h"
#include "vault/wipe.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <optional>

namespace {

// git's outcome: its exit status and what it printed.
struct GitRun
{
    // -1 when git did not start or did not exit normally.
    int status = -1;
    // Kept as bytes, since git show hands back the vault's raw file.
    QByteArray out;
    // Decoded with the local encoding and trimmed.
    QString err;
    bool ok() const { return status == 0; }
};

// Runs git in the folder and collects what it prints; the user sees nothing of it.
GitRun runGit(const QString &folder, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("git"), arguments);
    if (!process.waitForStarted())
        return { -1, {}, QStringLiteral("git could not be started: is it installed?") };
    // Standard input is closed at once, so git can never wait on it.
    process.closeWriteChannel();
    // No time limit: this blocks until git ends.
    process.waitForFinished(-1);
    GitRun run;
    // A crash counts as -1, like a failure to start, so ok() is false.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return run;
}

// The last line git wrote to standard error, for a message.
QString lastLine(const QString &text)
{
    // The index is the number of newlines: "a\nb" splits into two parts and index 1 is "b"; when
    // blank lines make fewer parts, the whole text is returned.
    return text.split(u'\n', Qt::SkipEmptyParts).value(text.count(u'\n'), text).trimmed();
}

QString companionProgram()
{
    // This executable's own path, written into git's config so git runs this same program as its
    // merge driver and diff filter.
    return QCoreApplication::applicationFilePath();
}

// One version of the vault read whole: its master password line, its entries, and whether and
// how it is sealed.
struct Version
{
    QString firstLine;
    EntryStore store;
    bool sealed = false;
    // The raw file, kept so a sealed version's header can be read again when writing in its form.
    QByteArray bytes;
};

// Empty: the file exists with no bytes; NeedsPassword: sealed and not opened with what was given,
// or the password was wrong; Failed: any other error.
enum class Read { Read, Empty, NeedsPassword, Failed };

// A sealed version opened with the key the open window gave for its salt.
Read openWithKey(const QByteArray &key, Version *version, QString *why)
{
    SealedVault::Header header;
    QByteArray legacy;
    // Any failure, of the header or of opening, is reported as NeedsPassword, so the caller can
    // still try a password.
    if (!SealedVault::readHeader(version->bytes, &header, why)
        || !SealedVault::open(version->bytes, header, key, &legacy))
        return Read::NeedsPassword;
    version->firstLine = VaultFile::firstLineOf(legacy);
    version->store = EntryStore::fromFile(legacy);
    // The decrypted text is wiped once its first line and entries are taken.
    wipe(legacy);
    return Read::Read;
}

// Reads a version; a sealed one with the key or the password given (neither: NeedsPassword).
Read readVersion(const QString &path, const QString &password, Version *version, QString *why,
                 const QByteArray &key = {})
{
    QFile file(path);
    // An empty file is told apart before opening, so an empty side of a merge or diff is not an
    // error.
    if (file.exists() && file.size() == 0)
        return Read::Empty;
    if (!file.open(QIODevice::ReadOnly)) {
        *why = file.errorString();
        return Read::Failed;
    }
    version->bytes = file.readAll();
    version->sealed = SealedVault::isSealed(version->bytes);
    // A key that does not open the version falls through to the password.
    if (version->sealed && !key.isEmpty() && openWithKey(key, version, why) == Read::Read)
        return Read::Read;
    if (version->sealed && password.isEmpty())
        return Read::NeedsPassword;
    // A legacy vault's cipher has no key: its own first line is its master password.
    QString own = version->sealed ? password : VaultFile::firstLineOf(version->bytes);
    // The session is built on the file's own folder and reads that path as another vault; the
    // password copy is wiped right after the read.
    VaultSession session(QFileInfo(path).absolutePath());
    VaultRecords records;
    const VaultSession::ReadResult result = session.readOther(path, own, &records, true);
    wipe(own);
    switch (result) {
    case VaultSession::ReadResult::Read:
        break;
    case VaultSession::ReadResult::WrongPassword:
        *why = QStringLiteral("the master password does not open it");
        return Read::NeedsPassword;
    default:
        *why = session.errorString();
        return Read::Failed;
    }
    version->firstLine = records.firstLine;
    version->store = std::move(records.store);
    return Read::Read;
}

// The master password of a sealed vault, for the merge driver and the diff text: asked on the
// terminal, where there is one.
std::optional<QString> sealedPassword(const QString &vault)
{
    QString password;
    if (!Terminal::readSecret(QStringLiteral("Master password of the sealed vault %1: ").arg(vault),
                              &password))
        return std::nullopt;
    return password;
}

// The key of the open, unlocked window on the vault, for a version sealed with its salt.
QByteArray windowKey(const QString &vault, const QByteArray &sealed)
{
    // The header is read only for its salt; the window is asked for that salt's key, with the
    // answer limited to the length of KeySize bytes in hex.
    SealedVault::Header header;
    QString why;
    if (!SealedVault::readHeader(sealed, &header, &why))
        return {};
    QByteArray answer;
    if (UserChannel::ask(UserChannel::nameForVault(vault),
                         QByteArray("seal-key " + header.salt.toHex()), 3000, &answer,
                         2 * SealedVault::KeySize)
            != UserChannel::AskResult::Answered
        || answer == "no")
        return {};
    // An answer that is not exactly KeySize bytes once decoded from hex gives no key.
    QByteArray key = QByteArray::fromHex(answer);
    wipe(answer);
    return key.size() == SealedVault::KeySize ? key : QByteArray();
}

// Where a version that could not be merged is kept, beside the vault, for the window to offer:
// named as the conflict copies Corvelle looks for.
QString conflictCopyPath(const QString &vault)
{
    // A second copy made in the same second gets -2, then -3, until the name is free.
    const QString stamp = QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_qs);
    QString path = vault + u".conflict-" + stamp;
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = vault + u".conflict-" + stamp + u'-' + QString::number(n);
    return path;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Permissions are set to owner read and write before the bytes go in; any failed step returns
    // false.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && file.write(bytes) == bytes.size() && file.flush();
}

// The version's bytes in the form of another: sealed with its header and the key (or one derived
// from the password), or plain.
std::optional<QByteArray> inFormOf(const EntryStore &entries, const Version &form,
                                   const QString &password, QByteArray key)
{
    // Serialized with form's first line, so the result keeps that version's master password line;
    // a sealed form reuses its header, and the key is derived from the password only when none was
    // given.
    QByteArray legacy = entries.serialize(form.firstLine);
    if (!form.sealed)
        return legacy;
    SealedVault::Header header;
    QString why;
    if (!SealedVault::readHeader(form.bytes, &header, &why)
        || (key.isEmpty() && !SealedVault::deriveKey(password, header, &key))) {
        wipe(legacy);
        return std::nullopt;
    }
    QByteArray sealed = SealedVault::seal(legacy, header, key);
    wipe(legacy);
    wipe(key);
    return sealed;
}

// The text git shows for a version: one line per entry, passwords masked unless asked.
QByteArray entriesText(const Version &version, bool showPasswords)
{
    // Tab-separated: user name, password or eight asterisks, location; one line per entry in store
    // order.
    QByteArray text;
    for (qsizetype row = 0; row < version.store.count(); ++row) {
        const QString password
            = showPasswords ? version.store.text(row, EntryStore::Password) : u"********"_qs;
        text += (version.store.text(row, EntryStore::Username) + u'\t' + password + u'\t'
                 + version.store.text(row, EntryStore::Location) + u'\n')
                    .toUtf8();
    }
    return text;
}

// The vault's version in a commit, or nothing where it has none.
std::optional<Version> committedVersion(const QString &folder, const QString &commit,
                                        const QString &password)
{
    // COMMIT:NAME prints the vault as it was committed; git fails where the commit has no such
    // file.
    const GitRun shown = runGit(folder, { u"show"_qs, commit + u':' + vaultFileName() });
    if (!shown.ok())
        return std::nullopt;
    // readVersion reads from a path, so the bytes go through a scratch folder, which QTemporaryDir
    // removes when it goes out of scope.
    QTemporaryDir scratch;
    const QString path = scratch.filePath(vaultFileName());
    if (!writeBytes(path, shown.out))
        return std::nullopt;
    Version version;
    QString why;
    // Any read failure, a sealed version without the right password included, gives nothing.
    if (readVersion(path, password, &version, &why) != Read::Read)
        return std::nullopt;
    return version;
}

int setUp(Companion &companion)
{
    const QString folder = vaultFolder();
    const QString name = vaultFileName();
    if (!QDir(folder).exists() && !QDir().mkpath(folder))
        return companion.fail(Companion::FileError,
                              QStringLiteral("could not make the folder \"%1\"").arg(folder));
    // init runs only where .git is missing, so a second setup keeps the existing repository.
    if (!QFileInfo::exists(QDir(folder).filePath(u".git"_qs))) {
        const GitRun made = runGit(folder, { u"init"_qs, u"-q"_qs });
        if (!made.ok())
            return companion.fail(Companion::FileError, u"git init failed: "_qs + made.err);
    }
    // Lines each file must hold, added where missing.
    const auto ensureLines = [&folder](const QString &file, const QStringList &lines) {
        // A missing file reads as no lines and is created by the append; each wanted line not
        // already present word for word is appended.
        QFile text(QDir(folder).filePath(file));
        QStringList held;
        if (text.open(QIODevice::ReadOnly))
            held = QString::fromUtf8(text.readAll()).split(u'\n');
        text.close();
        QString added;
        for (const QString &line : lines) {
            if (!held.contains(line))
                added += line + u'\n';
        }
        if (added.isEmpty())
            return true;
        if (!text.open(QIODevice::Append))
            return false;
        // A newline is written first when the file does not end with one, so the added lines start
        // on their own line.
        if (!held.isEmpty() && !held.constLast().isEmpty())
            text.write("\n");
        return text.write(added.toUtf8()) > 0;
    };
    // A space would end the pattern in .gitattributes, so each becomes [[:space:]]: "my vault" is
    // written as my[[:space:]]vault.
    const QString quoted = QString(name).replace(u' ', u"[[:space:]]"_qs);
    // The attributes send the vault to the merge and diff settings below; .gitignore keeps out
    // backups, the lock, conflict copies and unfinished saves, each anchored to the folder's top
    // by its leading slash.
    if (!ensureLines(u".gitattributes"_qs, { quoted + u" merge=corvelle diff=corvelle" })
        || !ensureLines(u".gitignore"_qs,
                        { u"/backups/"_qs, u'/' + name + u".lock", u'/' + name + u".conflict-*",
                          u"/." + name + AtomicFile::UnfinishedMark + u'*' }))
        return companion.fail(Companion::FileError,
                              u"could not write .gitattributes or .gitignore"_qs);
    const QString program = companionProgram();
    // %O, %A, %B and %P are git's base, ours, theirs and path; the program path is quoted so
    // spaces in it survive.
    const QList<QStringList> settings = {
        { u"merge.corvelle.name"_qs, u"Corvelle's three-way merge of the vault"_qs },
        { u"merge.corvelle.driver"_qs, u'"' + program + u"\" merge-driver %O %A %B %P" },
        { u"diff.corvelle.textconv"_qs, u'"' + program + u"\" diff-text" },
    };
    for (const QStringList &setting : settings) {
        const GitRun set = runGit(folder, { u"config"_qs, setting[0], setting[1] });
        if (!set.ok())
            return companion.fail(Companion::FileError, u"git config failed: "_qs + set.err);
    }
    QStringList files = { u".gitattributes"_qs, u".gitignore"_qs };
    if (QFileInfo::exists(QDir(folder).filePath(name)))
        files.append(name);
    // The result of add is not checked; the vault is staged only when it exists.
    runGit(folder, QStringList { u"add"_qs, u"--"_qs } + files);
    // diff --cached --quiet exits 1 when something is staged, so a commit is made only then.
    if (runGit(folder, { u"diff"_qs, u"--cached"_qs, u"--quiet"_qs }).status == 1) {
        const GitRun committed
            = runGit(folder, { u"commit"_qs, u"-q"_qs, u"-m"_qs, u"Keep the vault in git"_qs });
        if (!committed.ok())
            return companion.fail(Companion::FileError, u"git commit failed: "_qs + committed.err);
    }
    companion.err() << "The folder " << folder
                    << " is a git repository set up for the vault: Corvelle merges its versions."
                    << Qt::endl;
    return Companion::Ok;
}

} // namespace

namespace CompanionCommands {

void describeGit(QCommandLineParser &parser)
{
    parser.addPositionalArgument(u"ARGS"_qs, u"What git is given, in the vault's folder."_qs,
                                 u"[ARGS...]"_qs);
    parser.setApplicationDescription(
        parser.applicationDescription()
        + u"\n\n\"git init\" makes the vault's folder a git repository set up for Corvelle: "
          ".gitattributes has git merge the vault with Corvelle's own merge and show its "
          "entries in diffs; the backups, the lock and unfinished saves are ignored. Anything "
          "else runs git in the vault's folder, as it is given."_qs);
}

int gitIn(Companion &companion, const QStringList &arguments)
{
    // Only a bare init is taken over; init with further arguments goes to git as given.
    if (arguments.value(0) == u"init" && arguments.size() == 1)
        return setUp(companion);
    QProcess process;
    process.setWorkingDirectory(vaultFolder());
    // Output and input pass straight through, so git talks to the user itself and its exit code
    // becomes this command's.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start(QStringLiteral("git"), arguments);
    if (!process.waitForStarted())
        return companion.fail(Companion::FileError, u"git could not be started"_qs);
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : Companion::FileError;
}

int git(Companion &companion, QCommandLineParser &parser)
{
    return gitIn(companion, parser.positionalArguments());
}

void describeMergeDriver(QCommandLineParser &parser)
{
    parser.addPositionalArgument(u"BASE"_qs, u"The version both descend from (git's %O)."_qs);
    parser.addPositionalArgument(u"OURS"_qs, u"Ours, which the result replaces (%A)."_qs);
    parser.addPositionalArgument(u"THEIRS"_qs, u"Theirs (%B)."_qs);
    parser.addPositionalArgument(u"PATH"_qs, u"The vault's path in the work tree (%P)."_qs,
                                 u"[PATH]"_qs);
    parser.setApplicationDescription(
        parser.applicationDescription()
        + u"\n\nRun by git, as \"git init\" set it up. What only one side changed is taken; when "
          "both changed an entry differently, or the versions have different master passwords, "
          "ours stays, theirs is kept beside the vault as a conflict copy that Corvelle offers "
          "to merge, and git is told the merge failed (exit status 1). A sealed vault opens with the "
          "key of the Corvelle that has it open and unlocked, or else with its master password, "
          "asked for on the terminal."_qs);
}

int mergeDriver(Companion &companion, QCommandLineParser &parser)
{
    const QStringList files = parser.positionalArguments();
    if (files.size() < 3)
        return companion.fail(Companion::Usage, u"merge-driver needs BASE, OURS and THEIRS"_qs);
    // PATH is optional; without it the vault's file name is resolved against the current folder,
    // and the result names both the prompt and the conflict copy.
    const QString vault = QDir::current().absoluteFilePath(files.value(3, vaultFileName()));
    Version base, ours, theirs;
    QString why;
    QString password;
    QByteArray key;
    // A sealed version opens with the key of the open window, or the master password asked for
    // on the terminal.
    const auto read = [&](const QString &path, Version *version) {
        // password and key are shared by all three reads: once one is found it is reused for the
        // later versions instead of being asked for again.
        Read result = readVersion(path, password, version, &why, key);
        if (result == Read::NeedsPassword && key.isEmpty()) {
            key = windowKey(vault, version->bytes);
            if (!key.isEmpty())
                result = readVersion(path, password, version, &why, key);
        }
        if (result == Read::NeedsPassword && password.isEmpty()) {
            if (const std::optional<QString> given = sealedPassword(vault)) {
                password = *given;
                result = readVersion(path, password, version, &why, key);
            }
        }
        return result;
    };
    const Read oursRead = read(files[1], &ours);
    const Read theirsRead = read(files[2], &theirs);
    // The base is read last; failing to read it only drops it as the common ancestor below.
    const Read baseRead = read(files[0], &base);
    // Copies theirs' raw bytes beside the vault; ours in files[1] is not touched, so it is what
    // git keeps.
    const auto keepTheirs = [&](const QString &reason) {
        const QString copy = conflictCopyPath(vault);
        QFile theirsFile(files[2]);
        if (!theirsFile.open(QIODevice::ReadOnly) || !writeBytes(copy, theirsFile.readAll()))
            return companion.fail(Companion::FileError,
                                  u"could not keep theirs beside the vault: "_qs + reason);
        companion.err() << "corvelle-cli: " << reason << "; ours stays, and theirs is kept as "
                        << copy << ", which Corvelle offers to merge." << Qt::endl;
        return int(Companion::NotFound);
    };
    if (oursRead != Read::Read || theirsRead != Read::Read)
        return keepTheirs(u"a version could not be read ("_qs + why + u')');
    // Different first lines mean different master passwords, which one merged vault could not
    // hold.
    if (ours.firstLine != theirs.firstLine)
        return keepTheirs(u"the two versions have different master passwords"_qs);
    if (ours.sealed != theirs.sealed)
        return keepTheirs(u"one version is sealed and the other is not"_qs);
    // A base with another master password line counts as no base, and the merge runs without an
    // ancestor.
    const bool hasBase = baseRead == Read::Read && base.firstLine == ours.firstLine;
    const VaultMerge merge
        = VaultMerge::merge(hasBase ? &base.store : nullptr, ours.store, theirs.store);
    if (!merge.conflicts().isEmpty())
        return keepTheirs(QStringLiteral("%1 entries were changed differently on both sides")
                              .arg(merge.conflicts().size()));
    const EntryStore merged = merge.result();
    // Written in ours' form: sealed with ours' header and the same key or password, or plain.
    std::optional<QByteArray> bytes = inFormOf(merged, ours, password, key);
    wipe(password);
    wipe(key);
    if (!bytes || !writeBytes(files[1], *bytes))
        return companion.fail(Companion::FileError, u"could not write the merged vault"_qs);
    wipe(*bytes);
    return Companion::Ok;
}

void describeDiffText(QCommandLineParser &parser)
{
    parser.addPositionalArgument(u"FILE"_qs, u"A version of the vault."_qs);
    parser.addOption(QCommandLineOption(u"show-passwords"_qs, u"Show the passwords too."_qs));
    parser.setApplicationDescription(
        parser.applicationDescription()
        + u"\n\nRun by git for diffs (\"git diff\", \"git log -p\"), as \"git init\" set it up: "
          "one line per entry, its user name, its password as ******** and its location."_qs);
}

int diffText(Companion &companion, QCommandLineParser &parser)
{
    const QString path = parser.positionalArguments().value(0);
    if (path.isEmpty())
        return companion.fail(Companion::Usage, u"diff-text needs the FILE"_qs);
    Version version;
    QString why;
    // No password or key is given, so a sealed version always yields NeedsPassword and is shown
    // only by its size.
    const Read read = readVersion(path, QString(), &version, &why);
    // An empty side of a diff prints nothing.
    if (read == Read::Empty)
        return Companion::Ok;
    if (read == Read::NeedsPassword) {
        companion.out() << "(a sealed vault of " << version.bytes.size()
                        << " bytes: its entries need the master password)" << Qt::endl;
        return Companion::Ok;
    }
    if (read != Read::Read)
        return companion.fail(Companion::FileError,
                              QStringLiteral("could not read \"%1\": %2").arg(path, why));
    companion.writeOut(entriesText(version, parser.isSet(u"show-passwords"_qs)));
    return Companion::Ok;
}

void describeSync(QCommandLineParser &parser)
{
    parser.addOption(Companion::passwordStdinOption());
    parser.setApplicationDescription(
        parser.applicationDescription()
        + u"\n\nIn a vault's folder that \"git init\" set up, with a remote: commits what changed "
          "(the message says what: \"2 added, 1 changed\"), pulls (git merges the vault with "
          "Corvelle's merge) and pushes. A conflict is committed as ours, with theirs kept "
          "beside the vault as a conflict copy that Corvelle offers to merge. Prints "
          "\"Synced: N changes in, M out.\""_qs);
}

int sync(Companion &companion, QCommandLineParser &parser)
{
    const QString folder = vaultFolder();
    const QString name = vaultFileName();
    if (!QFileInfo::exists(QDir(folder).filePath(u".git"_qs)))
        return companion.fail(Companion::NotFound,
                              u"the vault's folder is not a git repository; see "
                              "corvelle-cli git init"_qs);
    const GitRun remotes = runGit(folder, { u"remote"_qs });
    // git remote prints one name per line; no output means no remote.
    if (remotes.out.trimmed().isEmpty())
        return companion.fail(Companion::NotFound, u"the vault's repository has no remote"_qs);
    QString password;
    Version working;
    QString why;
    // Read first without a password; only a sealed vault makes it ask, once.
    Read read = readVersion(QDir(folder).filePath(name), password, &working, &why);
    if (read == Read::NeedsPassword) {
        if (!companion.readPassword(parser, u"Master password: "_qs, &password))
            return companion.fail(Companion::Usage, u"a sealed vault needs its master password"_qs);
        read = readVersion(QDir(folder).filePath(name), password, &working, &why);
    }
    if (read != Read::Read)
        return companion.fail(Companion::FileError,
                              QStringLiteral("could not read the vault: %1").arg(why));

    // What changed here since the last commit.
    const std::optional<Version> committed = committedVersion(folder, u"HEAD"_qs, password);
    // With no readable HEAD version, the working store is compared with an empty one, so every
    // entry counts as added.
    const VaultMerge::Difference here = committed
        ? VaultMerge::compare(committed->store, working.store)
        : VaultMerge::compare(EntryStore(), working.store);
    // A commit is tried when HEAD has no readable version, when entries differ, or when git still
    // sees the file changed while its entries match.
    if (!committed || here.total() > 0
        || runGit(folder, { u"status"_qs, u"--porcelain"_qs, u"--"_qs, name }).out.size() > 0) {
        runGit(folder, { u"add"_qs, u"--"_qs, name });
        const GitRun committing
            = runGit(folder,
                     { u"commit"_qs, u"-q"_qs, u"-m"_qs,
                       here.total() > 0 ? here.summary() : u"Save the vault"_qs });
        // git prints "nothing to commit" on standard output and exits nonzero; that case is not a
        // failure.
        if (!committing.ok() && !committing.out.contains("nothing to commit"))
            return companion.fail(Companion::FileError,
                                  u"git commit failed: "_qs + lastLine(committing.err));
    }
    // HEAD after the local commit, the point the pull's incoming changes are counted from.
    const std::optional<Version> before = committedVersion(folder, u"HEAD"_qs, password);

    // Theirs, merged in by the driver; a conflict is committed as ours, theirs kept beside. A
    // branch the remote does not have yet has nothing to pull, and is pushed as it is.
    const QString branch
        = QString::fromUtf8(runGit(folder, { u"symbolic-ref"_qs, u"--short"_qs, u"HEAD"_qs }).out)
              .trimmed();
    // rev-parse of @{upstream} succeeds only when the branch tracks a remote branch.
    const bool tracked
        = runGit(folder, { u"rev-parse"_qs, u"--abbrev-ref"_qs, u"@{upstream}"_qs }).ok();
    // An untracked branch is looked for on origin by name, and is then pulled and pushed by that
    // name.
    const bool remoteHasIt = tracked
        || !runGit(folder, { u"ls-remote"_qs, u"--heads"_qs, u"origin"_qs, branch })
                .out.trimmed()
                .isEmpty();
    QStringList pull = { u"pull"_qs, u"--no-rebase"_qs, u"--no-edit"_qs, u"-q"_qs };
    if (!tracked)
        pull += { u"origin"_qs, branch };
    // A branch origin lacks skips the pull and is treated as pulled cleanly.
    const GitRun pulled = remoteHasIt ? runGit(folder, pull) : GitRun { 0, {}, {} };
    bool conflict = false;
    if (!pulled.ok()) {
        const GitRun unmerged
            = runGit(folder, { u"diff"_qs, u"--name-only"_qs, u"--diff-filter=U"_qs });
        // A failed pull is a conflict only when git left unmerged paths or a MERGE_HEAD; anything
        // else is an error.
        if (unmerged.out.trimmed().isEmpty()
            && !QFileInfo::exists(QDir(folder).filePath(u".git/MERGE_HEAD"_qs)))
            return companion.fail(Companion::FileError,
                                  u"git pull failed: "_qs + lastLine(pulled.err));
        conflict = true;
        // The driver left ours in the file and theirs as a conflict copy, so adding and committing
        // the vault concludes the merge as ours.
        runGit(folder, { u"add"_qs, u"--"_qs, name });
        const GitRun concluded = runGit(folder, { u"commit"_qs, u"-q"_qs, u"--no-edit"_qs });
        if (!concluded.ok())
            return companion.fail(Companion::FileError,
                                  u"could not conclude the merge: "_qs + lastLine(concluded.err));
    }
    const std::optional<Version> after = committedVersion(folder, u"HEAD"_qs, password);
    // Read after the pull and before the push, so it is the remote's version that ours is then
    // compared with.
    const std::optional<Version> remote = !remoteHasIt ? std::nullopt
        : tracked ? committedVersion(folder, u"@{upstream}"_qs, password)
                  : committedVersion(folder, u"origin/"_qs + branch, password);
    const GitRun pushed = tracked
        ? runGit(folder, { u"push"_qs, u"-q"_qs })
        : runGit(folder, { u"push"_qs, u"-q"_qs, u"-u"_qs, u"origin"_qs, branch });
    if (!pushed.ok())
        return companion.fail(Companion::FileError, u"git push failed: "_qs + lastLine(pushed.err));

    // Changes in: what the pull brought into ours; out: what ours brought the remote.
    const qsizetype in
        = before && after ? VaultMerge::compare(before->store, after->store).total() : 0;
    const qsizetype out = !after ? 0
        : remote                 ? VaultMerge::compare(remote->store, after->store).total()
                                 : after->store.count();
    wipe(password);
    companion.out() << "Synced: " << in << (in == 1 ? " change" : " changes") << " in, " << out
                    << " out." << Qt::endl;
    if (conflict) {
        // The merge driver's own word on why, among what git said.
        QString reason;
        // The last line carrying the driver's prefix wins; mid(14) drops the prefix's 14
        // characters, and the text before the first ';' is the reason.
        for (const QString &line : pulled.err.split(u'\n')) {
            if (line.startsWith(u"corvelle-cli: "))
                reason = line.mid(14).section(u';', 0, 0);
        }
        companion.out() << "Not merged (" << (reason.isEmpty() ? u"git could not merge"_qs : reason)
                        << "): theirs is kept beside the vault as a conflict copy, which "
                           "Corvelle offers to merge."
                        << Qt::endl;
    }
    return Companion::Ok;
}

} // namespace CompanionCommands

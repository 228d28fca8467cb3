/*
 * Runs the companion command-line program as a child process on a vault inside a fresh temporary
 * data folder, then checks its exit status, what it printed to standard output and error, and the
 * exact bytes left in the vault file. init() gives each test function its own folder. Tests set
 * the one-shot members (extra environment, output file, file-size, memory and time limits) just
 * before a call to run(), which consumes them and resets each to its default, so a setting applies
 * to that single run only. Some tests also call the vault library directly, to build the bytes
 * they expect, to take the vault's lock or to read CSV without the program. Across the tests the
 * program exits with 0 on success, 1 when there is nothing to do or nothing is found, 2 for
 * refused input or usage, and 3 for failures outside the input.
 */
#include "cli/commands.h"
#include "exchange/csvfile.h"
#include "vault/cipher.h"
#include "vault/passwordgenerator.h"
#include "vault/sealedvault.h"
#include "vault/vaultfile.h"
#include "vault/vaultsession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The master password of most test vaults; the program reads it as a line of standard input, so
// runs feed it with a trailing newline.
const QString Master = u"master pass"_qs;

// Outcome of one run of a program: its exit status and its decoded standard output and error.
struct Result
{
    // Keeps -1 for a run that ended by a signal; run() uses -2 for a run it had to kill after its
    // time ran out.
    int status = -1;
    QString out;
    QString err;
};

} // namespace

// corvelle-cli itself, run on temporary vaults: the bytes it writes, what it prints and its exit
// statuses.
class tst_Companion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void initCreatesAndRefusesToReplace();
    void changesWriteExactBytes();
    // QTest calls each _data function first and then runs the matching test once per row it adds.
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void clipWithoutItsModuleSaysWhy();
    void clipOnWaylandGoesThroughWlCopy();
    void listingAndFinding();
    void exportThenImportGivesTheSameEntries();
    void importWithABadRowStoresNothing();
    void checkReportsWithoutWriting();
    void oneWriterPerVault();
    void generatedPasswordsFitTheVault();
    void sealAndUnseal();
    void csvQuotesAreKeptOrTheRowRefused_data();
    void csvQuotesAreKeptOrTheRowRefused();
    void outputThatIsNotWrittenIsAFailure_data();
    void outputThatIsNotWrittenIsAFailure();
    void exportNeverReplacesTheVaultsFiles();
    void vaultsThatOnlyLookSealed();
    void readOnlyFileSystemIsNamed();
    void passwdChangesTheMasterPassword();
    void backupsAreListedRestoredAndMerged();
    void cutShortAndStrangeFilesAreRefused();
    void linkedVaultAndLinkedBackupsFolder();
    void anyVaultFileByOptionOrVariable();
    void outOfMemoryEndsWithAMessage();
    void manualAndVersionNameEverything();
    void completionsCompleteAPartialLine_data();
    void completionsCompleteAPartialLine();

private:
    // Runs corvelle-cli, or the program given, on the test's vault; without a display unless
    // one is named.
    Result run(const QStringList &arguments, const QByteArray &input = QByteArray(),
               const QString &program = QString(), const QString &display = QString());
    // run() sets XDG_DATA_HOME to the temporary folder, so this is where the program's default
    // vault lands.
    QString vaultPath() const { return m_folder->filePath(u"Corvelle/data.enc"_qs); }
    // Gives the marker "<missing>" when the file cannot be opened, so a test can check with
    // QCOMPARE that no vault was written.
    QByteArray vaultBytes() const;
    // Opens the file write-only, which truncates it, so the vault holds exactly the bytes given.
    void writeVault(const QByteArray &bytes) const;

    // Replaced in init() before every test function, which removes the previous test's folder and
    // everything in it.
    std::unique_ptr<QTemporaryDir> m_folder;
    // Where the next run's standard output goes instead of a pipe, and the file size it may write.
    QString m_outputFile;
    // Variables the next run's environment gets besides the test's own.
    QHash<QString, QString> m_environment;
    // RLIM_INFINITY means no limit; any other value becomes both the soft and the hard
    // RLIMIT_FSIZE of the child.
    rlim_t m_fileSizeLimit = RLIM_INFINITY;
    // The address space the next run may have.
    rlim_t m_memoryLimit = RLIM_INFINITY;
    // How long the next run may take before it is ended and counted as still running (-2).
    int m_runMilliseconds = 30000;
};

// A folder per test function keeps vaults, backups and lock files from one test out of the next.
void tst_Companion::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    // The vault's own folder is made here because QFile does not create missing folders, so
    // writeVault() needs it to exist.
    QVERIFY(QDir(m_folder->path()).mkpath(u"Corvelle"_qs));
}

// Starts the program with a controlled environment and limits, writes all of the input and closes
// standard input, waits, and returns the status with both output streams.
Result tst_Companion::run(const QStringList &arguments, const QByteArray &input,
                          const QString &program, const QString &display)
{
    QProcess process;
    // The test's own environment minus both display variables, so a clipboard command finds no
    // display unless the test passes one or puts one back through m_environment.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_DATA_HOME"_qs, m_folder->path());
    environment.remove(u"DISPLAY"_qs);
    environment.remove(u"WAYLAND_DISPLAY"_qs);
    if (!display.isEmpty())
        environment.insert(u"DISPLAY"_qs, display);
    // std::exchange hands over the variables and leaves the member empty. A test that wants a
    // variable on two runs must therefore insert it again before the second one.
    for (const auto &[name, value] : std::exchange(m_environment, {}).asKeyValueRange())
        environment.insert(name, value);
    process.setProcessEnvironment(environment);
    // No terminal, also when the tests run in one: what would be asked for must come from
    // standard input.
    const rlim_t fileSizeLimit = std::exchange(m_fileSizeLimit, RLIM_INFINITY);
    // Each limit is read and reset here, in the parent, so the child modifier only captures plain
    // values.
    const rlim_t memoryLimit = std::exchange(m_memoryLimit, RLIM_INFINITY);
    // This modifier runs in the child after the fork and before the program starts. setsid()
    // detaches the child from any controlling terminal.
    process.setChildProcessModifier([fileSizeLimit, memoryLimit] {
        ::setsid();
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG ("File too large") instead
        // of killing the program, so the program can report it.
        if (fileSizeLimit != RLIM_INFINITY) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit = { fileSizeLimit, fileSizeLimit };
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        // Bounds the child's address space, so large allocations and the key derivation fail
        // inside the program rather than in the test.
        if (memoryLimit != RLIM_INFINITY) {
            const rlimit limit = { memoryLimit, memoryLimit };
            ::setrlimit(RLIMIT_AS, &limit);
        }
    });
    // Output sent to a file never reaches the pipe, so that run's Result.out stays empty.
    if (!m_outputFile.isEmpty())
        process.setStandardOutputFile(std::exchange(m_outputFile, QString()));
    // Keeps standard output and standard error apart, so the tests can check each stream on its
    // own.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // CORVELLE_CLI holds the path of the built companion. Tests replace it with a copy of the
    // program, with unshare, or with the window program.
    process.start(program.isEmpty() ? QString::fromLocal8Bit(CORVELLE_CLI) : program, arguments);
    // All of the input is written at once and the channel is then closed. A prompt that reads past
    // the given lines meets end of file, which is how "rm" without --yes ends up cancelled.
    process.write(input);
    process.closeWriteChannel();
    // The time limit falls back to 30 seconds for the next run. A run still going at the limit is
    // killed and reported as -2, and its standard output is dropped.
    if (!process.waitForFinished(std::exchange(m_runMilliseconds, 30000))) {
        process.kill();
        process.waitForFinished();
        return { -2, {}, QString::fromUtf8(process.readAllStandardError()) };
    }
    // A crash gives -1, so a signal is never mistaken for one of the program's own exit statuses.
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
             QString::fromUtf8(process.readAllStandardOutput()),
             QString::fromUtf8(process.readAllStandardError()) };
}

QByteArray tst_Companion::vaultBytes() const
{
    QFile file(vaultPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void tst_Companion::writeVault(const QByteArray &bytes) const
{
    QFile file(vaultPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A refused init and a second init over an existing vault must leave no vault, or the first vault,
// exactly as it was.
void tst_Companion::initCreatesAndRefusesToReplace()
{
    // Listing before any vault exists is reported with status 1.
    QCOMPARE(run({ u"ls"_qs, u"--password-stdin"_qs }, "x\n").status, 1);
    // "abc" is rejected as a master password with status 2, before anything is written.
    QCOMPARE(run({ u"init"_qs, u"--password-stdin"_qs }, "abc\n").status, 2);
    QCOMPARE(vaultBytes(), QByteArray("<missing>"));

    QCOMPARE(run({ u"init"_qs, u"--password-stdin"_qs }, Master.toUtf8() + "\n").status, 0);
    // The program's new vault is two bytes shorter than what VaultFile::serialize gives for the
    // same empty vault.
    QCOMPARE(vaultBytes(), VaultFile::serialize(Master, {}).chopped(2));
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(vaultPath()).constData(), &status), 0);
    // Only the owner's read and write bits may be set, so 0777 masks the mode down to 0600.
    QCOMPARE(status.st_mode & 0777, 0600u);
    const Result again = run({ u"init"_qs, u"--password-stdin"_qs }, "other pass\n");
    QCOMPARE(again.status, 2);
    QCOMPARE(vaultBytes(), VaultFile::serialize(Master, {}).chopped(2));
}

// Edits must rewrite only what changed: an untouched record keeps its bytes, and new records are
// added at the end.
void tst_Companion::changesWriteExactBytes()
{
    // A short record nobody touches is written back as it was.
    const QByteArray shortRecord = Cipher::cipherBytes("only|||p");
    // The vault is entry a, then a raw ciphered record with a single "|||", ending with the line
    // endings that chopped(2) took off the serialized part.
    writeVault(VaultFile::serialize(Master, { { u"a"_qs, u"1"_qs, u"x"_qs } }).chopped(2)
               + shortRecord + "\r\n\r\n");
    const QByteArray master = Master.toUtf8() + '\n';

    // The added entry has non-ASCII characters in both user name and password, read after the
    // master password from standard input.
    QCOMPARE(run({ u"add"_qs, u"--username"_qs, u"b\u00e9"_qs, u"--location"_qs,
                   u"https://b.example"_qs, u"--password-stdin"_qs },
                 master + "s\u00e9cret\n")
                 .status,
             0);
    // --password makes edit read a new password ("2") as the next input line. Row 1's location
    // becomes y.
    QCOMPARE(run({ u"edit"_qs, u"1"_qs, u"--location"_qs, u"y"_qs, u"--password"_qs,
                   u"--password-stdin"_qs },
                 master + "2\n")
                 .status,
             0);
    // Row 3 is the entry just added, since the short record counts as row 2. Without --yes the
    // confirmation meets end of file, so the status is 1 and nothing is removed.
    QCOMPARE(run({ u"rm"_qs, u"3"_qs, u"--password-stdin"_qs }, master).status, 1);
    // Entry a now has password 2 and location y, the short record keeps its exact bytes, and the
    // new entry comes last as user name, password and location joined by "|||". The literal is
    // split after \xe9 so the hex escape does not also take in the letter c.
    QCOMPARE(vaultBytes(),
             VaultFile::serialize(Master, { { u"a"_qs, u"2"_qs, u"y"_qs } }).chopped(2)
                 + shortRecord + "\r\n"
                 + Cipher::cipherBytes("b\xe9|||s\xe9"
                                       "cret|||https://b.example")
                 + "\r\n\r\n");

    // With --yes the deletion needs no answer. Of the two entries left, the first is the short
    // record, and parse() still keeps its original bytes.
    QCOMPARE(run({ u"rm"_qs, u"1"_qs, u"--yes"_qs, u"--password-stdin"_qs }, master).status, 0);
    const VaultContents left = VaultFile::parse(vaultBytes());
    QCOMPARE(left.entries.size(), 2);
    QCOMPARE(left.entries[0].original, shortRecord);
}

// Each row gives the arguments, the input lines (master password first, then any entry password),
// the expected status and a text that standard error must contain.
void tst_Companion::refusalsChangeNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QStringList add = { u"add"_qs, u"--username"_qs, u"u"_qs, u"--password-stdin"_qs };
    QTest::newRow("wrong master password")
        << add << QByteArray("wrong\npw\n") << 2
        << u"Sorry, the password you entered was not correct."_qs;
    QTest::newRow("separator in the user name")
        << QStringList { u"add"_qs, u"--username"_qs, u"a|||b"_qs, u"--password-stdin"_qs }
        << QByteArray("master pass\npw\n") << 2
        << u"The user name cannot contain \"|||\": the vault file uses it to separate the parts "
           "of an entry."_qs;
    // The password line ends in the UTF-8 bytes of the character that the message names, which the
    // vault's code page cannot hold.
    QTest::newRow("outside the code page")
        << add << QByteArray("master pass\np\xe2\x82\xa9\n") << 2
        << u"The password contains the character \"\u20a9\" (U+20A9), which cannot be stored in "
           "the vault file."_qs;
    QTest::newRow("password ends in a bar")
        << add << QByteArray("master pass\npw|\n") << 2
        << u"The password cannot end with \"|\": the vault file could not tell it apart from "
           "the \"|||\" that follows it."_qs;
    // An empty second line is an empty entry password.
    QTest::newRow("no password") << add << QByteArray("master pass\n\n") << 2
                                 << u"You must enter a password"_qs;
    // The vault has one entry. A row number past the end is status 1, while text that is no number
    // at all is a usage error with status 2.
    QTest::newRow("no such row") << QStringList { u"show"_qs, u"9"_qs, u"--password-stdin"_qs }
                                 << QByteArray("master pass\n") << 1
                                 << u"there is no row 9; the vault has 1 entry"_qs;
    QTest::newRow("not a row") << QStringList { u"show"_qs, u"x"_qs, u"--password-stdin"_qs }
                               << QByteArray("master pass\n") << 2
                               << u"\"x\" is not a row number; ls shows them"_qs;
    QTest::newRow("unknown command") << QStringList { u"frobnicate"_qs } << QByteArray() << 2
                                     << u"unknown command \"frobnicate\""_qs;
    // run() removes both display variables, so clip is refused before it reads the vault.
    QTest::newRow("clip without a display")
        << QStringList { u"clip"_qs, u"1"_qs, u"--password-stdin"_qs }
        << QByteArray("master pass\n") << 2 << u"clip needs a display"_qs;
    // Without --yes the confirmation reads end of file, which counts as a cancel.
    QTest::newRow("rm unconfirmed")
        << QStringList { u"rm"_qs, u"1"_qs, u"--password-stdin"_qs } << QByteArray("master pass\n")
        << 1 << u"Entry not deleted, cancelled by user"_qs;
}

// Every row starts from the same one-entry vault. It must end with the expected status and message
// and with the vault's bytes unchanged.
void tst_Companion::refusalsChangeNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QString, message);
    const QByteArray before = VaultFile::serialize(Master, { { u"a"_qs, u"1"_qs, u"x"_qs } });
    writeVault(before);
    const Result result = run(arguments, input);
    QCOMPARE(result.status, status);
    // The whole of standard error is printed if the message is not found, so a wrong wording shows
    // up in the test log.
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QCOMPARE(vaultBytes(), before);
}

void tst_Companion::clipWithoutItsModuleSaysWhy()
{
    // A copy of the program where its clipboard module is not: clip says what is missing, as a
    // file that could not be read, and the other commands work as ever.
    const QString alone = m_folder->filePath(u"bin/corvelle-cli"_qs);
    QVERIFY(QDir().mkpath(QFileInfo(alone).path()));
    // The executable is copied alone into bin/, away from the folder it was built in.
    QVERIFY(QFile::copy(QString::fromLocal8Bit(CORVELLE_CLI), alone));
    const QByteArray before = VaultFile::serialize(Master, { { u"a"_qs, u"1"_qs, u"x"_qs } });
    writeVault(before);
    const QByteArray master = Master.toUtf8() + '\n';
    // Naming display ":99" gets clip past its display check, so the failure that follows is the
    // missing module's, with status 3.
    const Result clip
        = run({ u"clip"_qs, u"1"_qs, u"--password-stdin"_qs }, master, alone, u":99"_qs);
    QCOMPARE(clip.status, 3);
    QVERIFY2(clip.err.contains(u"the clipboard module corvelle-clipboard.so is not installed"_qs),
             qPrintable(clip.err));
    // The same copy lists the vault with no display at all, and nothing is written.
    QCOMPARE(run({ u"ls"_qs, u"--password-stdin"_qs }, master, alone).status, 0);
    QCOMPARE(vaultBytes(), before);
}

// On Wayland the value must reach wl-copy through its standard input and be removed when the
// timeout ends, unless another program has copied in the meantime.
void tst_Companion::clipOnWaylandGoesThroughWlCopy()
{
    // A wl-copy that keeps what it is given in a file while it runs, as the real one serves it,
    // and ends by itself when "taken" appears, as when another program copies.
    const QString bin = m_folder->filePath(u"bin"_qs);
    // The fake makes files named from this path: .args for its command lines, .seen for the value
    // it was sent, and the path itself while it is serving. It watches for a .taken file.
    const QString clipboard = m_folder->filePath(u"clipboard"_qs);
    QVERIFY(QDir().mkpath(bin));
    QFile fake(bin + u"/wl-copy"_qs);
    QVERIFY(fake.open(QIODevice::WriteOnly));
    // The script records its arguments, stores standard input in $CLIPBOARD and in .seen, and
    // removes $CLIPBOARD only in its TERM trap. It then loops until .taken exists and exits
    // without removing anything.
    fake.write(R"(#!/bin/sh
printf '%s\n' "$*" >> "$CLIPBOARD.args"
cat > "$CLIPBOARD"
cp "$CLIPBOARD" "$CLIPBOARD.seen"
trap 'rm -f "$CLIPBOARD"; exit 0' TERM
while [ ! -f "$CLIPBOARD.taken" ]; do sleep 0.05; done
)");
    fake.close();
    // PATH lookup only finds executable files, so the fake needs its owner execute bit.
    QVERIFY(fake.setPermissions(fake.permissions() | QFile::ExeOwner));
    writeVault(VaultFile::serialize(Master, { { u"alice"_qs, u"s3cret p\u00e4ss"_qs, u"x"_qs } }));
    const QByteArray master = Master.toUtf8() + '\n';
    // The variables are set again on every call because run() empties m_environment. Putting bin
    // first in PATH makes the program start the fake instead of any installed wl-copy.
    const auto clip = [&](const QString &timeout) {
        m_environment = { { u"WAYLAND_DISPLAY"_qs, u"wayland-test"_qs },
                          { u"PATH"_qs, bin + u':' + qEnvironmentVariable("PATH") },
                          { u"CLIPBOARD"_qs, clipboard } };
        return run({ u"clip"_qs, u"1"_qs, u"--timeout"_qs, timeout, u"--password-stdin"_qs },
                   master);
    };
    const auto read = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };

    // The value goes on standard input, never on the command line, and goes when its time ends.
    const Result copied = clip(u"1"_qs);
    QCOMPARE(copied.status, 0);
    QCOMPARE(read(clipboard + u".seen"_qs), u"s3cret p\u00e4ss"_qs);
    QVERIFY(!QFile::exists(clipboard));
    // The password never appears among the fake's arguments, which other processes could read.
    QVERIFY2(!read(clipboard + u".args"_qs).contains(u"s3cret"_qs),
             qPrintable(read(clipboard + u".args"_qs)));

    // Another program's copy ends the wait at once and is left alone.
    QFile taken(clipboard + u".taken"_qs);
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.close();
    QElapsedTimer waited;
    waited.start();
    QCOMPARE(clip(u"30"_qs).status, 0);
    QVERIFY(waited.elapsed() < 20000);
    QCOMPARE(read(clipboard), u"s3cret p\u00e4ss"_qs);
}

// Listing and finding in each format, with passwords kept out unless they are asked for.
void tst_Companion::listingAndFinding()
{
    writeVault(VaultFile::serialize(Master,
                                    { { u"alice"_qs, u"pw-A"_qs, u"www.a.example"_qs },
                                      { u"bob"_qs, u"tab\there"_qs, u"/srv/bob"_qs } }));
    const QByteArray master = Master.toUtf8() + '\n';
    const Result table = run({ u"ls"_qs, u"--password-stdin"_qs }, master);
    QCOMPARE(table.status, 0);
    // The table gives row number, user name and location only. Its columns are padded to line up.
    QCOMPARE(table.out,
             u"#  User name  Location\n1  alice      www.a.example\n2  bob        /srv/bob\n"_qs);
    QVERIFY(!table.out.contains(u"pw-A"_qs));
    // As the window finds: a password's text only with --passwords.
    QCOMPARE(run({ u"find"_qs, u"TAB"_qs, u"--password-stdin"_qs }, master).status, 1);
    // With --passwords bob is found. --show-passwords adds the password column, and TSV writes the
    // tab inside the password as backslash-t, so the row keeps its four columns.
    QCOMPARE(run({ u"find"_qs, u"TAB"_qs, u"--passwords"_qs, u"--format"_qs, u"tsv"_qs,
                   u"--show-passwords"_qs, u"--password-stdin"_qs },
                 master)
                 .out,
             u"row\tusername\tpassword\tlocation\n2\tbob\ttab\\there\t/srv/bob\n"_qs);
    // Matching ignores case in locations too: "SRV" finds /srv/bob.
    QCOMPARE(
        run({ u"find"_qs, u"SRV"_qs, u"--format"_qs, u"tsv"_qs, u"--password-stdin"_qs }, master)
            .out,
        u"row\tusername\tlocation\n2\tbob\t/srv/bob\n"_qs);
    QCOMPARE(run({ u"find"_qs, u"nobody"_qs, u"--password-stdin"_qs }, master).status, 1);
    const Result shown = run({ u"show"_qs, u"1"_qs, u"--password-stdin"_qs }, master);
    // show masks the password as four asterisks.
    QCOMPARE(shown.out, u"Row: 1\nUsername: alice\nPassword: ****\nUsed At: www.a.example\n"_qs);
    const Result json
        = run({ u"ls"_qs, u"--format"_qs, u"json"_qs, u"--password-stdin"_qs }, master);
    // Without --show-passwords the JSON leaves out even the "password" key.
    QVERIFY(json.out.contains(u"\"username\": \"bob\""_qs));
    QVERIFY(!json.out.contains(u"password"_qs));
}

// Export and import must round-trip commas, quotes, a line break and an empty location, and
// repeated imports must not add duplicates.
void tst_Companion::exportThenImportGivesTheSameEntries()
{
    const QList<Entry> entries = {
        { u"alice, \"the first\""_qs, u"p,w\"1"_qs, u"https://a.example/?x=1,2"_qs },
        { u"b\u00f6b"_qs, u"line\nbreak"_qs, QString() },
    };
    writeVault(VaultFile::serialize(Master, entries));
    const QString csv = m_folder->filePath(u"out.csv"_qs);
    const Result exported
        = run({ u"export"_qs, csv, u"--password-stdin"_qs }, Master.toUtf8() + '\n');
    QCOMPARE(exported.status, 0);
    // The export warns on standard error that the file is plain text.
    QVERIFY(exported.err.contains(u"plain text"_qs));
    // 0x0077 covers the group and other permission bits in QFile::Permissions, so the CSV must be
    // readable by its owner only.
    QCOMPARE(QFile::permissions(csv) & 0x0077, QFile::Permissions());

    // A new vault under another master password receives the import, so no entry can come from the
    // old file.
    QVERIFY(QFile::remove(vaultPath()));
    QCOMPARE(run({ u"init"_qs, u"--password-stdin"_qs }, "other\n").status, 0);
    const Result imported = run({ u"import"_qs, csv, u"--password-stdin"_qs }, "other\n");
    QCOMPARE(imported.status, 0);
    QVERIFY2(imported.err.contains(u"Imported 2 entries."_qs), qPrintable(imported.err));
    // Entries compare field by field with those first serialized, including the quote, the comma
    // and the line break.
    QCOMPARE(VaultFile::parse(vaultBytes()).entries, entries);

    // The same file again adds nothing and says so; with one entry more, only that one.
    const QByteArray once = vaultBytes();
    // Importing the same rows again adds nothing, returns status 1 and leaves the file byte for
    // byte as it was.
    const Result again = run({ u"import"_qs, csv, u"--password-stdin"_qs }, "other\n");
    QCOMPARE(again.status, 1);
    QVERIFY2(again.err.contains(u"skipped 2 entries the vault holds already"_qs),
             qPrintable(again.err));
    QCOMPARE(vaultBytes(), once);
    QFile more(csv);
    QVERIFY(more.open(QIODevice::Append));
    // One new row in the layout of the exported file. The next import stores only that row and
    // counts the other two as already held.
    more.write("\"\",carol,c-pass,https://c.example,\r\n");
    more.close();
    const Result added = run({ u"import"_qs, csv, u"--password-stdin"_qs }, "other\n");
    QCOMPARE(added.status, 0);
    QVERIFY2(added.err.contains(u"Imported 1 entry; skipped 2 entries the vault holds already."_qs),
             qPrintable(added.err));
    QCOMPARE(VaultFile::parse(vaultBytes()).entries.size(), 3);
}

// Rows are checked before anything is stored: one bad row refuses the whole file unless --skip-bad
// is given.
void tst_Companion::importWithABadRowStoresNothing()
{
    const QByteArray before = VaultFile::serialize(Master, {});
    writeVault(before);
    const QString csv = m_folder->filePath(u"in.csv"_qs);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Name,URL,Username,Password,Note\n"
               "Site,https://s.example,sam,pw,\n"
               "No password,https://n.example,nat,,\n"
               "\"Bad\nname\",,ed|||x,pw,\n"
               "Title only,,tim,pw2,\n");
    file.close();
    const QByteArray master = Master.toUtf8() + '\n';
    const Result refused = run({ u"import"_qs, csv, u"--password-stdin"_qs }, master);
    QCOMPARE(refused.status, 2);
    // Problems are reported by the line on which their row begins: ":3" for the missing password
    // and ":4" for the row that runs over two lines.
    QVERIFY2(refused.err.contains(csv + u":3: the password is empty"_qs), qPrintable(refused.err));
    QVERIFY2(refused.err.contains(csv + u":4: The user name cannot contain"_qs),
             qPrintable(refused.err));
    QCOMPARE(vaultBytes(), before);

    QCOMPARE(run({ u"import"_qs, csv, u"--skip-bad"_qs, u"--password-stdin"_qs }, master).status,
             0);
    // With --skip-bad only the good rows are stored. The row without a URL takes its title, "Title
    // only", as its location.
    QCOMPARE(VaultFile::parse(vaultBytes()).entries,
             QList<Entry>({ { u"sam"_qs, u"pw"_qs, u"https://s.example"_qs },
                            { u"tim"_qs, u"pw2"_qs, u"Title only"_qs } }));
}

// check needs no master password, which is why no input is given. It reports unusual lines with
// status 1 and never writes.
void tst_Companion::checkReportsWithoutWriting()
{
    writeVault(VaultFile::serialize(Master, { { u"a"_qs, u"b"_qs, u"c"_qs } }));
    QCOMPARE(run({ u"check"_qs }).status, 0);
    const QByteArray unusual = Cipher::cipherBytes("m") + "\r\n" + Cipher::cipherBytes("u|||p")
        + "\r\n \r\n" + Cipher::cipherBytes("a|||b|||c|||d") + "\r\n"
        + Cipher::cipherBytes("x\x81|||y|||z") + "\r\n\r\n";
    writeVault(unusual);
    const Result result = run({ u"check"_qs });
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out,
             u"line 2: a record with 1 of its two separators; the missing fields load empty\n"
             "line 3: a blank line, which is skipped\n"
             "line 4: a record with more than two separators; the rest belongs to the location\n"
             "line 5: byte 81 at column 2 is not defined in the code page\n"_qs);
    QCOMPARE(vaultBytes(), unusual);
}

// Writing commands need the vault's lock, reading ones do not, and the message names who holds the
// lock.
void tst_Companion::oneWriterPerVault()
{
    const QByteArray before = VaultFile::serialize(Master, {});
    writeVault(before);
    // A VaultSession in the test process takes the lock, as the window program would.
    VaultSession windowProgram(QFileInfo(vaultPath()).path());
    QCOMPARE(windowProgram.lock(), VaultSession::LockResult::Taken);
    const Result result = run({ u"add"_qs, u"--username"_qs, u"u"_qs, u"--password-stdin"_qs },
                              Master.toUtf8() + "\npw\n");
    QCOMPARE(result.status, 3);
    QVERIFY(result.err.contains(u"Corvelle is already open with the vault file"_qs));
    QCOMPARE(vaultBytes(), before);
    // Reading needs no lock.
    QCOMPARE(run({ u"ls"_qs, u"--password-stdin"_qs }, Master.toUtf8() + '\n').status, 0);

    // Another run of the companion is named as the holder, not taken for the window.
    windowProgram.unlock();
    // Under the companion's application name the lock records the test process as a companion run.
    // The message must then give this process's id instead of naming the window.
    QCoreApplication::setApplicationName(VaultLock::CompanionName);
    VaultSession companion(QFileInfo(vaultPath()).path());
    QCOMPARE(companion.lock(), VaultSession::LockResult::Taken);
    const Result held
        = run({ u"rm"_qs, u"1"_qs, u"--yes"_qs, u"--password-stdin"_qs }, Master.toUtf8() + '\n');
    QCOMPARE(held.status, 3);
    QVERIFY2(held.err.contains(u"corvelle-cli (process %1) is using the vault file"_qs.arg(
                 QCoreApplication::applicationPid())),
             qPrintable(held.err));
    QCOMPARE(vaultBytes(), before);
}

// Generated passwords must always be storable: exact length, no "|", every character in the code
// page, and letters and digits only without symbols.
void tst_Companion::generatedPasswordsFitTheVault()
{
    for (int round = 0; round < 500; ++round) {
        // Over the rounds, lengths run from 4 to 63 (4 + round % 60). The two flags, even rounds
        // and rounds not divisible by 3, go through all four combinations every six rounds.
        const PasswordGenerator::Options options { 4 + round % 60, round % 2 == 0, round % 3 != 0 };
        const QString password = PasswordGenerator::generate(options);
        QCOMPARE(password.size(), options.length);
        QVERIFY(!password.contains(u'|'));
        // A negative result means no character lies outside the code page.
        QVERIFY(Codepage1252::firstUnencodable(password) < 0);
        if (!options.symbols)
            QVERIFY(std::all_of(password.begin(), password.end(),
                                [](QChar c) { return c.isLetterOrNumber(); }));
    }
    const Result printed = run({ u"generate"_qs, u"--length"_qs, u"32"_qs, u"--no-symbols"_qs });
    QCOMPARE(printed.status, 0);
    QCOMPARE(printed.out.trimmed().size(), 32);
    // A length of 3 is a usage error, below the loop's lowest length of 4.
    QCOMPARE(run({ u"generate"_qs, u"--length"_qs, u"3"_qs }).status, 2);
}

// seal turns a legacy vault into a sealed one and unseal turns it back. Commands in between keep
// it sealed and check the master password.
void tst_Companion::sealAndUnseal()
{
    const QByteArray legacy = VaultFile::serialize(Master, { { u"a"_qs, u"1"_qs, u"x"_qs } });
    writeVault(legacy);
    const QByteArray master = Master.toUtf8() + '\n';
    // A wrong master password refuses to seal and leaves the legacy bytes alone.
    QCOMPARE(run({ u"seal"_qs, u"--password-stdin"_qs }, "wrong\n").status, 2);
    QCOMPARE(vaultBytes(), legacy);
    QCOMPARE(run({ u"seal"_qs, u"--password-stdin"_qs }, master).status, 0);
    QVERIFY(SealedVault::isSealed(vaultBytes()));

    // Every other command works on it, and a change keeps it sealed.
    QCOMPARE(run({ u"add"_qs, u"--username"_qs, u"b"_qs, u"--password-stdin"_qs }, master + "2\n")
                 .status,
             0);
    QVERIFY(SealedVault::isSealed(vaultBytes()));
    const Result listed = run({ u"ls"_qs, u"--password-stdin"_qs }, master);
    // The entry added without --location lists with an empty location.
    QCOMPARE(listed.out, u"#  User name  Location\n1  a          x\n2  b          \n"_qs);
    const QByteArray sealed = vaultBytes();
    QCOMPARE(run({ u"ls"_qs, u"--password-stdin"_qs }, "wrong\n").status, 2);
    QCOMPARE(vaultBytes(), sealed);

    // Unsealing writes exactly what serialize gives for both entries, so the round trip loses
    // nothing.
    QCOMPARE(run({ u"unseal"_qs, u"--password-stdin"_qs }, master).status, 0);
    QCOMPARE(
        vaultBytes(),
        VaultFile::serialize(Master, { { u"a"_qs, u"1"_qs, u"x"_qs }, { u"b"_qs, u"2"_qs, {} } }));
}

// Each row is raw CSV bytes, the user names and passwords expected in row order (empty when the
// whole file is refused), and the problem text.
void tst_Companion::csvQuotesAreKeptOrTheRowRefused_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("stored"); // user name and password of each row
    QTest::addColumn<QString>("problem"); // of the last row, or the whole file's
    const QByteArray head = "title,username,password,url,notes\r\n";
    // A quote inside an unquoted field is kept as a literal character.
    QTest::newRow("quotes inside an unquoted field")
        << head + "t,quoted,pa\"ss\"word,https://q,\r\n"
        << QStringList { u"quoted"_qs, u"pa\"ss\"word"_qs } << QString();
    // A stray quote does not start a quoted field, so the two lines stay two rows.
    QTest::newRow("a quote in two rows joins nothing")
        << head + "x,al\"ice,pw1,u1,\nx,bob\",pw2,u2,\n"
        << QStringList { u"al\"ice"_qs, u"pw1"_qs, u"bob\""_qs, u"pw2"_qs } << QString();
    // Inside quotes a doubled quote becomes one, and the comma and CRLF are kept in the password.
    QTest::newRow("quoted fields") << head + "x,\"a \"\"b\"\"\",\"p,\r\nw\",u,\n"
                                   << QStringList { u"a \"b\""_qs, u"p,\r\nw"_qs } << QString();
    // The row is read as "alice", but it carries a problem, so the program refuses it.
    QTest::newRow("text after a closing quote")
        << head + "x,\"al\"ice,pw,u,\n"
        << QStringList { u"alice"_qs, u"pw"_qs } << u"field 2 has text after its closing quote"_qs;
    QTest::newRow("a quote never closed")
        << head + "x,\"alice,pw,u,\n"
        << QStringList() << u"line 2: a quoted field is never closed"_qs;
    // The length is given as 12 because the bytes include zero bytes, which would end a plain C
    // string early.
    QTest::newRow("UTF-16") << QByteArray("\xff\xfet\0i\0t\0l\0e\0", 12) << QStringList()
                            << u"the file is in UTF-16; save it as UTF-8 and import it again"_qs;
    // The literal is split after \xf6 so the hex escape does not also take in the letter b.
    QTest::newRow("Windows-1252")
        << head
            + "x,b\xf6"
              "b,pw,u,\n"
        << QStringList() << u"the file is not UTF-8 text; save it as UTF-8 and import it again"_qs;
}

// Checks the CSV reader directly, then runs the same bytes through the program's import.
void tst_Companion::csvQuotesAreKeptOrTheRowRefused()
{
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, stored);
    QFETCH(QString, problem);
    QList<CsvFile::Row> rows;
    QString error;
    const bool read = CsvFile::read(csv, &rows, &error);
    QStringList fields;
    for (const CsvFile::Row &row : std::as_const(rows))
        fields << row.entry.username << row.entry.password;
    // An empty expected list means the reader must refuse the whole file with exactly that error.
    if (stored.isEmpty()) {
        QVERIFY(!read);
        QCOMPARE(error, problem);
        return;
    }
    QVERIFY2(read, qPrintable(error));
    // Only the last row's problem is compared. The fields are compared only when that row has no
    // problem.
    QCOMPARE(rows.last().problem, problem);
    if (problem.isEmpty())
        QCOMPARE(fields, stored);

    // The same through the program: stored exactly, or nothing stored and the line named.
    const QByteArray before = VaultFile::serialize(Master, {});
    writeVault(before);
    const QString path = m_folder->filePath(u"in.csv"_qs);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(csv);
    file.close();
    const Result imported = run({ u"import"_qs, path, u"--password-stdin"_qs }, "master pass\n");
    if (problem.isEmpty()) {
        QCOMPARE(imported.status, 0);
        QStringList saved;
        for (const Entry &entry : VaultFile::parse(vaultBytes()).entries)
            saved << entry.username << entry.password;
        QCOMPARE(saved, stored);
    } else {
        QCOMPARE(imported.status, 2);
        QVERIFY2(imported.err.contains(u":2: "_qs + problem), qPrintable(imported.err));
        QCOMPARE(vaultBytes(), before);
    }
}

// Each command that prints must report a failed write of its output as an error.
void tst_Companion::outputThatIsNotWrittenIsAFailure_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("ls") << QStringList { u"ls"_qs, u"--password-stdin"_qs };
    QTest::newRow("ls as JSON") << QStringList { u"ls"_qs, u"--format"_qs, u"json"_qs,
                                                 u"--show-passwords"_qs, u"--password-stdin"_qs };
    QTest::newRow("find") << QStringList { u"find"_qs, u"user"_qs, u"--password-stdin"_qs };
    QTest::newRow("find one") << QStringList { u"find"_qs, u"user2999"_qs, u"--password-stdin"_qs };
    QTest::newRow("show") << QStringList { u"show"_qs, u"1"_qs, u"--password-stdin"_qs };
    QTest::newRow("generate") << QStringList { u"generate"_qs };
    QTest::newRow("help") << QStringList { u"--help"_qs };
}

// Standard output goes to /dev/full, where every write fails with ENOSPC. Each command must then
// exit with status 3 and quote the system's message.
void tst_Companion::outputThatIsNotWrittenIsAFailure()
{
    QFETCH(QStringList, arguments);
    QList<Entry> entries;
    // 3000 entries make the listing long. "find one" matches only user2999, the last entry.
    for (int i = 0; i < 3000; ++i)
        entries.append({ u"user%1"_qs.arg(i), u"pw%1"_qs.arg(i), u"https://%1.example"_qs.arg(i) });
    writeVault(VaultFile::serialize(Master, entries));
    m_outputFile = u"/dev/full"_qs;
    const Result result = run(arguments, Master.toUtf8() + '\n');
    QCOMPARE(result.status, 3);
    QVERIFY2(result.err.contains(u"could not write the output: No space left on device"_qs),
             qPrintable(result.err));
}

// No export target may name the vault or a file kept beside it, through any path, symlink or hard
// link. Each is refused with status 2 before anything is created.
void tst_Companion::exportNeverReplacesTheVaultsFiles()
{
    const QByteArray before = VaultFile::serialize(Master, { { u"a"_qs, u"1"_qs, u"x"_qs } });
    writeVault(before);
    const QString folder = QFileInfo(vaultPath()).path();
    QVERIFY(QDir(folder).mkdir(u"backups"_qs));
    const QString link = m_folder->filePath(u"link.csv"_qs);
    const QString hardLink = m_folder->filePath(u"hard.csv"_qs);
    QVERIFY(QFile::link(vaultPath(), link));
    QCOMPARE(
        ::link(QFile::encodeName(vaultPath()).constData(), QFile::encodeName(hardLink).constData()),
        0);
    // The targets are the vault itself, the same file reached through "/../" and "/./", a symlink
    // and a hard link to it, and names in the patterns of the lock file, a conflict copy, an
    // unfinished save and a backup.
    for (const QString &target : QStringList {
             vaultPath(), folder + u"/../Corvelle/./data.enc"_qs, link, hardLink,
             folder + u"/data.enc.lock"_qs, folder + u"/data.enc.conflict-20260101-000000"_qs,
             folder + u"/.data.enc.corvelle-unfinished-save-0123456789abcdef"_qs,
             folder + u"/backups/data.enc.20260101-000000"_qs }) {
        const Result result
            = run({ u"export"_qs, target, u"--password-stdin"_qs }, Master.toUtf8() + '\n');
        QCOMPARE(result.status, 2);
        QVERIFY2(result.err.contains(u"is the vault or a file Corvelle keeps beside it"_qs),
                 qPrintable(result.err));
        QCOMPARE(vaultBytes(), before);
    }
    // After all the refusals the folder holds only data.enc and the backups folder is empty, so no
    // refused export left a file behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { u"data.enc"_qs });
    QVERIFY(QDir(folder + u"/backups"_qs).isEmpty());

    // A file that cannot be written whole says why, and leaves nothing.
    const QString csv = m_folder->filePath(u"out.csv"_qs);
    // With a 10-byte file-size limit the export fails with EFBIG. The status is 3, no out.csv
    // remains, and the temporary folder still holds only link.csv and hard.csv.
    m_fileSizeLimit = 10;
    const Result cut = run({ u"export"_qs, csv, u"--password-stdin"_qs }, Master.toUtf8() + '\n');
    QCOMPARE(cut.status, 3);
    QVERIFY2(cut.err.contains(u"File too large"_qs), qPrintable(cut.err));
    QVERIFY(!QFileInfo::exists(csv));
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void tst_Companion::vaultsThatOnlyLookSealed()
{
    const QByteArray master = Master.toUtf8() + '\n';
    // Another program's sealed header, cheap to crack, with junk after it: nothing opens it and
    // nothing is written over it.
    const QByteArray hostile
        = SealedVault::newHeader({ 1, 8 << 10 }).bytes() + QByteArray(100, 'j');
    writeVault(hostile);
    // Every command, given a password, must fail with status 2 or 3 on this file and leave each of
    // its bytes in place.
    for (const QStringList &arguments :
         { QStringList { u"ls"_qs }, QStringList { u"add"_qs, u"--username"_qs, u"u"_qs },
           QStringList { u"seal"_qs }, QStringList { u"unseal"_qs }, QStringList { u"check"_qs },
           QStringList { u"export"_qs, m_folder->filePath(u"x.csv"_qs) } }) {
        const Result result
            = run(arguments + QStringList { u"--password-stdin"_qs }, master + "pw\n");
        QVERIFY2(result.status == 2 || result.status == 3, qPrintable(arguments.join(u' ')));
        QCOMPARE(vaultBytes(), hostile);
    }
    // init refuses a sealed vault before it asks for anything.
    const Result init = run({ u"init"_qs });
    QCOMPARE(init.status, 2);
    QVERIFY2(init.err.contains(u"there is a sealed vault at"_qs), qPrintable(init.err));

    // A master password whose ciphered bytes begin with the magic is refused at creation...
    const QString lookalike = u"\u00c3\u00d2\u00d6\u00cc\u00d3\u00c5\u00c1\u00cc-my-pass"_qs;
    // init refuses such a password, so no new vault can look sealed.
    QVERIFY(QFile::remove(vaultPath()));
    const Result refused = run({ u"init"_qs, u"--password-stdin"_qs }, lookalike.toUtf8() + '\n');
    QCOMPARE(refused.status, 2);
    QVERIFY2(refused.err.contains(u"The master password cannot begin with"_qs),
             qPrintable(refused.err));
    QCOMPARE(vaultBytes(), QByteArray("<missing>"));
    // ...and a legacy vault that has one, made by an older program, opens as the legacy vault it
    // is; opening it makes a loose mode owner-only again.
    const QByteArray legacy = VaultFile::serialize(lookalike, { { u"a"_qs, u"1"_qs, u"x"_qs } });
    writeVault(legacy);
    // 0x6644 gives the owner and user read and write, plus read for group and others. After ls,
    // the group and other bits must be clear again and the bytes unchanged.
    QVERIFY(QFile::setPermissions(vaultPath(), QFile::Permissions(0x6644)));
    const Result listed = run({ u"ls"_qs, u"--password-stdin"_qs }, lookalike.toUtf8() + '\n');
    QCOMPARE(listed.status, 0);
    QCOMPARE(listed.out, u"#  User name  Location\n1  a          x\n"_qs);
    QCOMPARE(QFile::permissions(vaultPath()) & 0x0077, QFile::Permissions());
    QCOMPARE(vaultBytes(), legacy);
}

// The program must report a read-only file system by the system's message, not as a permission
// problem, and keep the vault unchanged.
void tst_Companion::readOnlyFileSystemIsNamed()
{
    // The vault's folder mounted read-only, in a mount namespace of the command's own.
    const QByteArray before = VaultFile::serialize(Master, {});
    writeVault(before);
    const QString folder = m_folder->path();
    // unshare -m gives sh its own mount namespace. There it bind-mounts the folder onto itself,
    // remounts it read-only and replaces itself with the companion, passing on the input.
    const QString script = u"mount --bind \"$1\" \"$1\" && mount -o remount,ro,bind \"$1\" && "
                           "exec \"$2\" add --username u --password-stdin"_qs;
    const Result result = run({ u"-m"_qs, u"sh"_qs, u"-c"_qs, script, u"sh"_qs, folder,
                                QString::fromLocal8Bit(CORVELLE_CLI) },
                              Master.toUtf8() + "\npw\n", u"unshare"_qs);
    // When unshare or mount is not allowed, the companion never runs: the status is not 3 and
    // standard error does not name corvelle-cli.
    if (result.status != 3 && !result.err.contains(u"corvelle-cli"_qs))
        QSKIP("this machine does not let the test mount a folder read-only");
    QCOMPARE(result.status, 3);
    QVERIFY2(result.err.contains(u"Read-only file system"_qs), qPrintable(result.err));
    QVERIFY2(!result.err.contains(u"permission denied"_qs, Qt::CaseInsensitive),
             qPrintable(result.err));
    QCOMPARE(vaultBytes(), before);
}

// passwd reads the current master password and then the new one. Refusals write nothing; success
// keeps a backup and, on a sealed vault, changes the salt.
void tst_Companion::passwdChangesTheMasterPassword()
{
    const QList<Entry> entries = { { u"a"_qs, u"1"_qs, u"x"_qs }, { u"b"_qs, u"2"_qs, u"y"_qs } };
    const QByteArray before = VaultFile::serialize(Master, entries);
    writeVault(before);
    const QByteArray master = Master.toUtf8() + '\n';
    // "abc" is refused as a new master password with status 2.
    QCOMPARE(run({ u"passwd"_qs, u"--password-stdin"_qs }, master + "abc\n").status, 2);
    QCOMPARE(run({ u"passwd"_qs, u"--password-stdin"_qs }, "wrong\nnew pass\n").status, 2);
    QCOMPARE(vaultBytes(), before);

    // A legacy vault gets the new first line; the version before is kept.
    QCOMPARE(run({ u"passwd"_qs, u"--password-stdin"_qs }, master + "new pass\n").status, 0);
    // The entries are rewritten under the new password with the same bytes serialize gives. The
    // one backup holds the file as it was before.
    QCOMPARE(vaultBytes(), VaultFile::serialize(u"new pass"_qs, entries));
    const QString backups = QFileInfo(vaultPath()).path() + u"/backups"_qs;
    const QStringList kept = QDir(backups).entryList(QDir::Files);
    QCOMPARE(kept.size(), 1);
    QFile backup(backups + u'/' + kept.first());
    QVERIFY(backup.open(QIODevice::ReadOnly));
    QCOMPARE(backup.readAll(), before);
    QCOMPARE(run({ u"ls"_qs, u"--password-stdin"_qs }, master).status, 2);
    QCOMPARE(run({ u"ls"_qs, u"--password-stdin"_qs }, "new pass\n").status, 0);

    // A sealed vault gets a new salt and the new password's key.
    QCOMPARE(run({ u"seal"_qs, u"--password-stdin"_qs }, "new pass\n").status, 0);
    SealedVault::Header sealedWith;
    QString error;
    QVERIFY(SealedVault::readHeader(vaultBytes(), &sealedWith, &error));
    QCOMPARE(run({ u"passwd"_qs, u"--password-stdin"_qs }, "new pass\nthird pass\n").status, 0);
    SealedVault::Header resealed;
    QVERIFY(SealedVault::readHeader(vaultBytes(), &resealed, &error));
    // The sealed header gets a fresh salt but the same operation limit.
    QVERIFY(resealed.salt != sealedWith.salt);
    QCOMPARE(resealed.parameters.opsLimit, sealedWith.parameters.opsLimit);
    QCOMPARE(run({ u"ls"_qs, u"--password-stdin"_qs }, "new pass\n").status, 2);
    const Result listed = run({ u"ls"_qs, u"--password-stdin"_qs }, "third pass\n");
    QCOMPARE(listed.status, 0);
    QCOMPARE(listed.out, u"#  User name  Location\n1  a          x\n2  b          y\n"_qs);
}

// Each save keeps a backup. The listing compares each backup with the current vault, and restore
// and merge act on them.
void tst_Companion::backupsAreListedRestoredAndMerged()
{
    const Entry a { u"a"_qs, u"1"_qs, u"x"_qs };
    const Entry b { u"b"_qs, u"2"_qs, u"y"_qs };
    const QByteArray first = VaultFile::serialize(Master, { a, b });
    writeVault(first);
    const QByteArray master = Master.toUtf8() + '\n';
    // Two saves leave two backups: {a, b} from before the rm and {b} from before the add.
    QCOMPARE(run({ u"rm"_qs, u"1"_qs, u"--yes"_qs, u"--password-stdin"_qs }, master).status, 0);
    QCOMPARE(run({ u"add"_qs, u"--username"_qs, u"c"_qs, u"--password-stdin"_qs }, master + "3\n")
                 .status,
             0);

    // Newest first, each against the vault as it is now ({b, c}).
    const Result listed
        = run({ u"backups"_qs, u"--format"_qs, u"tsv"_qs, u"--password-stdin"_qs }, master);
    QCOMPARE(listed.status, 0);
    const QStringList lines = listed.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    // section(tab, 1) drops the backup's name. The newest backup {b} has 1 entry and differs from
    // {b, c} only by c, so 0 added and 1 removed. The oldest {a, b} has 2 entries, with a added
    // and c removed.
    QCOMPARE(lines[1].section(u'\t', 1), u"1\t0 added, 0 changed, 1 removed"_qs);
    QCOMPARE(lines[2].section(u'\t', 1), u"2\t1 added, 0 changed, 1 removed"_qs);

    // A restore gives back the version byte for byte.
    const QString oldest = lines[2].section(u'\t', 0, 0);
    QCOMPARE(run({ u"restore"_qs, oldest, u"--password-stdin"_qs }, master).status, 0);
    QCOMPARE(vaultBytes(), first);

    // A copy under another master password with a conflicting edit and an added entry: the
    // conflict is listed and nothing written, until --keep settles it.
    const QString copy
        = QFileInfo(vaultPath()).path() + u"/data.sync-conflict-20261207-101010-AB12.enc"_qs;
    const Entry d { u"d"_qs, u"4"_qs, u"z"_qs };
    {
        QFile file(copy);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(VaultFile::serialize(u"other"_qs, { { u"a"_qs, u"9"_qs, u"x"_qs }, b, d }));
    }
    const QStringList merge = { u"merge"_qs, copy, u"--password-stdin"_qs };
    QCOMPARE(run(merge, master + "wrong\n").status, 2);
    const Result conflicted = run(merge, master + "other\n");
    // Without --keep the conflicting edit of a is printed, the status is 1 and the vault is
    // unchanged.
    QCOMPARE(conflicted.status, 1);
    QCOMPARE(conflicted.out, u"a at x: changed differently here and there\n"_qs);
    QCOMPARE(vaultBytes(), first);
    QCOMPARE(run(merge + QStringList { u"--keep"_qs, u"sideways"_qs }, master + "other\n").status,
             2);
    // --keep both keeps both versions of a and adds d. The two changes counted are the other a and
    // d.
    const Result merged = run(merge + QStringList { u"--keep"_qs, u"both"_qs }, master + "other\n");
    QCOMPARE(merged.status, 0);
    QVERIFY2(merged.err.startsWith(u"Merged 2 changes from "_qs), qPrintable(merged.err));
    QCOMPARE(vaultBytes(),
             VaultFile::serialize(Master, { a, { u"a"_qs, u"9"_qs, u"x"_qs }, b, d }));
    // The audit names what to fix, without a password, and exits 1.
    const Result audited
        = run({ u"audit"_qs, u"--format"_qs, u"json"_qs, u"--password-stdin"_qs }, master);
    QCOMPARE(audited.status, 1);
    const QJsonArray findings = QJsonDocument::fromJson(audited.out.toUtf8()).array();
    QCOMPARE(findings.size(), 4);
    QCOMPARE(findings[1].toObject()[u"row"_qs].toInt(), 2);
    QCOMPARE(findings[1].toObject()[u"reasons"_qs].toArray(), QJsonArray({ u"weak"_qs }));
    QVERIFY(!findings[1].toObject().contains(u"password"_qs));
    QVERIFY(!audited.out.contains(u"\"9\""_qs));
    // The export never writes over a conflict copy either.
    QCOMPARE(run({ u"export"_qs, copy, u"--password-stdin"_qs }, master).status, 2);
}

// The lambda writes the given bytes as the copy and runs both merge and restore on it. Each run
// must end with status 3, give one of the reasons, never mention a password, and leave the vault's
// bytes unchanged.
void tst_Companion::cutShortAndStrangeFilesAreRefused()
{
    // merge and restore of a copy cut at every byte, and of files that were never vaults: each is
    // refused with its reason, no password is asked for, and the vault keeps every byte.
    const QList<Entry> entries { { u"user1"_qs, u"pw1"_qs, u"https://site1.example"_qs },
                                 { u"user2"_qs, u"pw2"_qs, u"https://site2.example"_qs } };
    const QByteArray vault = VaultFile::serialize(Master, entries);
    writeVault(vault);
    const QByteArray master = Master.toUtf8() + '\n';
    const QString copy = m_folder->filePath(u"copy.enc"_qs);
    const auto refused = [&](const QByteArray &bytes, const QStringList &reasons) {
        QFile file(copy);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        for (const QString &command : { u"merge"_qs, u"restore"_qs }) {
            // The master password is given twice, so a wrong request for the copy's password would
            // not stall the run on end of file.
            const Result result = run({ command, copy, u"--password-stdin"_qs }, master + master);
            QVERIFY2(result.status == 3, qPrintable(command + u": "_qs + result.err));
            QVERIFY2(
                std::any_of(reasons.begin(), reasons.end(),
                            [&](const QString &reason) { return result.err.contains(reason); }),
                qPrintable(result.err));
            QVERIFY2(!result.err.contains(u"Its master password"_qs)
                         && !result.err.contains(u"Sorry"_qs),
                     qPrintable(result.err));
            QCOMPARE(vaultBytes(), vault);
        }
    };
    // Every prefix is tried, from the empty file up to one byte short of the whole vault.
    for (qsizetype cut = 0; cut < vault.size(); ++cut)
        refused(vault.first(cut), { u"cut short"_qs, u"no entries"_qs, u"is empty"_qs });
    QFile passwd(u"/etc/passwd"_qs);
    QVERIFY(passwd.open(QIODevice::ReadOnly));
    refused(passwd.readAll(), { u"not a Corvelle vault"_qs });
    refused("title,username,password,url,notes\r\nGitHub,alice,hunter2,https://github.com,\r\n",
            { u"not a Corvelle vault"_qs });
    // Two bytes of line ending alone are reported as a vault whose master password was never
    // chosen.
    refused("\r\n", { u"before its master password was chosen"_qs });

    // The whole copy merges; a new vault's two bytes kept as a backup are listed as what they are.
    const QString backups = QFileInfo(vaultPath()).path() + u"/backups"_qs;
    QVERIFY(QDir().mkpath(backups));
    QFile fresh(backups + u"/data.enc.20260101-000000"_qs);
    QVERIFY(fresh.open(QIODevice::WriteOnly));
    fresh.write("\r\n");
    fresh.close();
    const Result listed
        = run({ u"backups"_qs, u"--format"_qs, u"tsv"_qs, u"--password-stdin"_qs }, master);
    QVERIFY2(listed.out.contains(u"new vault from before its master password"_qs),
             qPrintable(listed.out));
    QVERIFY(!listed.out.contains(u"another master password"_qs));
}

// A symlinked vault still gets real backup files. A symlinked backups folder is never written
// into, but the change is still saved.
void tst_Companion::linkedVaultAndLinkedBackupsFolder()
{
    // data.enc a link to a file elsewhere: three adds keep three real backups, listed.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(u"vault.enc"_qs);
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(VaultFile::serialize(Master, {}));
    }
    QVERIFY(QFile::link(target, vaultPath()));
    const QByteArray master = Master.toUtf8() + '\n';
    for (const QString &name : { u"a"_qs, u"b"_qs, u"c"_qs })
        QCOMPARE(run({ u"add"_qs, u"--username"_qs, name, u"--password-stdin"_qs }, master + "pw\n")
                     .status,
                 0);
    const QString backups = QFileInfo(vaultPath()).path() + u"/backups"_qs;
    // QDir::System includes broken symlinks in the listing, so no link of any kind escapes the
    // check.
    for (const QFileInfo &backup : QDir(backups).entryInfoList(QDir::Files | QDir::System))
        QVERIFY2(!backup.isSymLink(), qPrintable(backup.fileName()));
    const Result listed
        = run({ u"backups"_qs, u"--format"_qs, u"tsv"_qs, u"--password-stdin"_qs }, master);
    // One header line plus one line for each of the three backups.
    QCOMPARE(listed.out.split(u'\n', Qt::SkipEmptyParts).size(), 4);

    // The backups folder a link to another place with files of backups' names: the change is
    // saved, the companion says no backup was kept and why, and the other place is untouched.
    QVERIFY(QDir(backups).removeRecursively());
    QTemporaryDir foreign;
    // Days 10 to 31 give 22 files with backup-style names in the other folder.
    for (int day = 10; day < 32; ++day) {
        QFile file(foreign.filePath(u"data.enc.202610%1-120000"_qs.arg(day)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(VaultFile::serialize(u"theirs"_qs, {}));
    }
    QVERIFY(QFile::link(foreign.path(), backups));
    const Result added
        = run({ u"add"_qs, u"--username"_qs, u"d"_qs, u"--password-stdin"_qs }, master + "pw\n");
    QCOMPARE(added.status, 0);
    QVERIFY2(added.err.contains(u"no backup was kept"_qs) && added.err.contains(u"link"_qs),
             qPrintable(added.err));
    // The other folder still holds its 22 files, and the vault now has all four entries.
    QCOMPARE(QDir(foreign.path()).entryList(QDir::Files).size(), 22);
    QCOMPARE(VaultFile::parse(vaultBytes()).entries.size(), 4);
}

// --vault, --vault= and CORVELLE_VAULT choose the vault, and everything kept beside it is named
// after that file.
void tst_Companion::anyVaultFileByOptionOrVariable()
{
    // A vault under another name in another folder: its lock, backups and conflict copies are
    // named after it, beside it; the default vault is never touched.
    const QString folder = m_folder->filePath(u"elsewhere"_qs);
    QVERIFY(QDir().mkpath(folder));
    const QString vault = folder + u"/work.enc";
    const QByteArray master = Master.toUtf8() + '\n';
    QCOMPARE(run({ u"--vault"_qs, vault, u"init"_qs, u"--password-stdin"_qs }, master).status, 0);
    const QByteArray twice = master + "pw1\n";
    for (const QStringList &chosen :
         { QStringList { u"--vault"_qs, vault }, QStringList { u"--vault="_qs + vault } }) {
        const Result added = run(
            chosen + QStringList { u"add"_qs, u"--username"_qs, u"a"_qs, u"--password-stdin"_qs },
            twice);
        QVERIFY2(added.status == 0, qPrintable(added.err));
    }
    // The variable stands for the option; the option wins over it; a folder means its data.enc.
    m_environment.insert(u"CORVELLE_VAULT"_qs, vault);
    Result listed = run({ u"ls"_qs, u"--password-stdin"_qs }, master);
    QCOMPARE(listed.status, 0);
    QCOMPARE(listed.out.split(u'\n', Qt::SkipEmptyParts).filter(u"  a"_qs).size(), 2);
    // Inserted again because the previous run emptied m_environment. The folder given by --vault
    // overrides it and resolves to that folder's data.enc, which does not exist, hence status 1.
    m_environment.insert(u"CORVELLE_VAULT"_qs, vault);
    QCOMPARE(
        run({ u"--vault"_qs, m_folder->filePath(u"Corvelle"_qs), u"ls"_qs, u"--password-stdin"_qs },
            master)
            .status,
        1); // the default vault, which was never made
    QVERIFY(!QFileInfo::exists(vaultPath()));
    // Only work.enc is left in its folder, with no lock file or hidden leftovers, and both of its
    // backups are named after it.
    const QStringList beside = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QVERIFY2(beside == QStringList { u"work.enc"_qs }, qPrintable(beside.join(u' ')));
    const QStringList kept = QDir(folder + u"/backups").entryList(QDir::Files);
    QCOMPARE(kept.size(), 2);
    QVERIFY(kept.at(0).startsWith(u"work.enc.20"));
    QCOMPARE(run({ u"--vault"_qs, vault, u"backups"_qs, u"--password-stdin"_qs }, master)
                 .out.count(u"work.enc.20"_qs),
             2);

    // A sync tool's copy of it, named after it, is found and merged by the window's rules.
    QFile::copy(vault, folder + u"/work.sync-conflict-20261208-101500-ABCDEFG.enc");
    // A conflict copy named after the default vault is put beside it too. Only the one named after
    // work.enc is merged.
    QFile::copy(vault, folder + u"/data.sync-conflict-20261208-101500-ABCDEFG.enc");
    const Result merged = run({ u"--vault"_qs, vault, u"merge"_qs,
                                folder + u"/work.sync-conflict-20261208-101500-ABCDEFG.enc",
                                u"--password-stdin"_qs },
                              master);
    QVERIFY2(merged.status == 0 || merged.status == 1, qPrintable(merged.err));

    // --vault without a path is a usage error.
    QCOMPARE(run({ u"--vault"_qs }).status, 2);
    QCOMPARE(run({ u"--vault="_qs, u"ls"_qs }).status, 2);
}

void tst_Companion::outOfMemoryEndsWithAMessage()
{
    // Both programs on a sealed vault, under address-space limits from too small to start up to
    // just short of the key's derivation: each ends with a message and a status, or is still
    // running at its gate, never stopped by a signal or an escaped exception.
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer maps memory of its own, which a limit on the address space breaks");
#endif
    writeVault(VaultFile::serialize(Master, { { u"a"_qs, u"1"_qs, u"x"_qs } }));
    const QByteArray master = Master.toUtf8() + '\n';
    QCOMPARE(run({ u"seal"_qs, u"--password-stdin"_qs }, master).status, 0);
    const QByteArray sealed = vaultBytes();
    // Limits grow from 100 MB up; megabytes << 20 turns them into bytes, for example 100 << 20 =
    // 104857600. Both the companion and the window program run at each limit.
    for (const rlim_t megabytes : { 100, 130, 160, 220, 300 }) {
        m_memoryLimit = megabytes << 20;
        const Result listed = run({ u"ls"_qs, u"--password-stdin"_qs }, master);
        QVERIFY2(listed.status == 0 || listed.status == 3,
                 qPrintable(
                     u"%1 MB: status %2: %3"_qs.arg(megabytes).arg(listed.status).arg(listed.err)));
        // "terminate" would come from the runtime's message when an exception leaves the program
        // uncaught.
        QVERIFY2(!listed.err.contains(u"terminate"_qs), qPrintable(listed.err));
        // The variable and the memory limit are set again because the companion's run consumed
        // them. The offscreen platform lets the window program start without a display.
        m_environment.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
        m_memoryLimit = megabytes << 20;
        m_runMilliseconds = 1500;
        // The window program asks for nothing on standard input. Within 1.5 seconds it must either
        // still be running (-2) or have ended with status 3.
        const Result window = run({}, {}, QString::fromLocal8Bit(CORVELLE_WINDOW));
        QVERIFY2(window.status == -2 || window.status == 3,
                 qPrintable(
                     u"%1 MB: status %2: %3"_qs.arg(megabytes).arg(window.status).arg(window.err)));
        QVERIFY2(!window.err.contains(u"terminate"_qs), qPrintable(window.err));
        QCOMPARE(vaultBytes(), sealed);
    }
}

// The version line has a fixed form, and the manual holds a section for each command, every option
// its help names and the shared sections.
void tst_Companion::manualAndVersionNameEverything()
{
    const Result version = run({ u"--version"_qs });
    QCOMPARE(version.status, 0);
    QVERIFY2(QRegularExpression(u"^corvelle-cli \\d+\\.\\d+\n$"_qs).match(version.out).hasMatch(),
             qPrintable(version.out));
    const Result manual = run({ u"--manual"_qs });
    QCOMPARE(manual.status, 0);
    for (const CompanionCommand &command : companionCommands()) {
        const QString name = QString::fromLatin1(command.name);
        // Roff writes a hyphen as "\-", so names and options are escaped the same way before they
        // are searched for.
        QVERIFY2(manual.out.contains(u".SS \"" + QString(name).replace(u'-', u"\\-"_qs)),
                 qPrintable(name));
        // Every option of its help is there, as roff writes it.
        const Result help = run({ name, u"--help"_qs });
        static const QRegularExpression option(u"(--[a-z-]+)"_qs);
        for (const QRegularExpressionMatch &match : option.globalMatch(help.out)) {
            QString written = match.captured(1);
            // replace() escapes written in place. The failure message uses captured(1) so that it
            // shows the option as the help prints it.
            QVERIFY2(manual.out.contains(written.replace(u"-"_qs, u"\\-"_qs)),
                     qPrintable(name + u' ' + match.captured(1)));
        }
    }
    for (const char *section : { ".SH COMMON OPTIONS", ".SH EXIT STATUS", ".SH ENVIRONMENT",
                                 "CORVELLE_ALLOW_DEBUG", "XDG_DATA_HOME" })
        QVERIFY2(manual.out.contains(QLatin1StringView(section)), section);
    // The options every command shares are described once, not under each command.
    QCOMPARE(manual.out.count(u".B \\-\\-password\\-stdin\n"_qs), 1);
    QCOMPARE(manual.out.count(u"\\-h, \\-\\-help"_qs), 1);
}

void tst_Companion::completionsCompleteAPartialLine_data()
{
    // Each shell, with the script the companion makes for it, completes a partial line: zsh as
    // it does on Tab (an interactive zsh on a pseudo-terminal), fish through its own
    // "complete -C", bash through the function it calls with the words of the line.
    QTest::addColumn<QString>("shell");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("offered");
    const QList<std::pair<QString, QStringList>> lines = {
        { u"corvelle-cli ba"_qs, { u"backups"_qs } },
        { u"corvelle-cli ls --for"_qs, { u"--format"_qs } },
        { u"corvelle-cli find x --format "_qs, { u"table"_qs, u"tsv"_qs, u"json"_qs } },
        { u"corvelle-cli audit --format "_qs, { u"table"_qs, u"json"_qs } },
        { u"corvelle-cli merge copy.enc --keep "_qs, { u"mine"_qs, u"theirs"_qs, u"both"_qs } },
        { u"corvelle-cli clip 3 "_qs, { u"username"_qs, u"password"_qs, u"location"_qs } },
        { u"corvelle-cli clip --timeout 5 3 "_qs, { u"username"_qs, u"password"_qs } },
        { u"corvelle-cli restore "_qs, { u"data.enc.20260101-000000"_qs } },
        // --vault PATH before the command, and the command's words after it as before.
        { u"corvelle-cli --va"_qs, { u"--vault"_qs } },
        { u"corvelle-cli --vault Corvelle/data.enc ba"_qs, { u"backups"_qs } },
        { u"corvelle-cli --vault Corvelle/data.enc clip 3 "_qs, { u"username"_qs } },
        { u"corvelle-cli --vault Corvelle/data.enc restore "_qs,
          { u"data.enc.20260101-000000"_qs } },
    };
    // Each of the three shells is paired with each of the twelve partial lines, giving 36 rows.
    for (const QString &shell : { u"bash"_qs, u"zsh"_qs, u"fish"_qs }) {
        for (const auto &[line, offered] : lines)
            QTest::addRow("%s: %s", qPrintable(shell), qPrintable(line))
                << shell << line << offered;
    }
}

// Skips when the shell is not installed. Otherwise it installs the script the companion prints,
// runs the shell on the partial line, and checks that every expected word is offered and
// --show-passwords never is.
void tst_Companion::completionsCompleteAPartialLine()
{
    QFETCH(QString, shell);
    QFETCH(QString, line);
    QFETCH(QStringList, offered);
    const QString program = QStandardPaths::findExecutable(shell);
    if (program.isEmpty())
        QSKIP("the shell is not installed");
    const Result script = run({ u"--completion"_qs, shell });
    QCOMPARE(script.status, 0);
    const QString path = m_folder->filePath(u"completion."_qs + shell);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(script.out.toUtf8());
    }
    // A backup for restore to offer, found by the companion the completion runs.
    const QString backups = QFileInfo(vaultPath()).path() + u"/backups"_qs;
    // The backup gives restore a name to offer. The completion finds it by running the companion
    // with the same XDG_DATA_HOME.
    QVERIFY(QDir().mkpath(backups));
    QFile backup(backups + u"/data.enc.20260101-000000"_qs);
    QVERIFY(backup.open(QIODevice::WriteOnly));
    backup.write(VaultFile::serialize(Master, {}));
    backup.close();

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_DATA_HOME"_qs, m_folder->path());
    const QString programs = QFileInfo(QString::fromLocal8Bit(CORVELLE_CLI)).path();
    // The program's folder goes first in PATH so the completion script's calls reach the built
    // corvelle-cli.
    environment.insert(u"PATH"_qs, programs + u':' + environment.value(u"PATH"_qs));
    process.setProcessEnvironment(environment);
    // The relative path Corvelle/data.enc in the lines resolves from the temporary folder.
    process.setWorkingDirectory(m_folder->path());
    if (shell == u"zsh") {
        // ZSH_COMPLETES names a helper that drives an interactive zsh with the script, the line
        // and the program folder.
        process.start(QStringLiteral(ZSH_COMPLETES), { path, line, programs });
    } else if (shell == u"fish") {
        process.start(program,
                      { u"--no-config"_qs, u"-c"_qs, u"source $argv[1]; complete -C $argv[2]"_qs,
                        path, line });
    } else {
        // The words as bash splits the line, the last one empty after a blank.
        process.start(program,
                      { u"-c"_qs,
                        u"source \"$1\"; read -ra COMP_WORDS <<< \"$2\"; "
                        "[[ $2 == *' ' ]] && COMP_WORDS+=(''); "
                        "COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 )); _corvelle_cli; "
                        "printf '%s\\n' \"${COMPREPLY[@]}\""_qs,
                        u"bash"_qs, path, line });
    }
    QVERIFY(process.waitForFinished(30000));
    QStringList words;
    // Only the text before a tab is kept, since a shell may print a description after the word.
    for (const QString &each : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n'))
        words.append(each.section(u'\t', 0, 0).trimmed());
    for (const QString &word : offered)
        QVERIFY2(words.contains(word),
                 qPrintable(words.join(u' ') + u" / "_qs
                            + QString::fromUtf8(process.readAllStandardError())));
    QVERIFY2(!words.contains(u"--show-passwords"_qs), qPrintable(words.join(u' ')));
}

// QTEST_GUILESS_MAIN creates a QCoreApplication, which the lock test needs to set the application
// name and read the process id.
QTEST_GUILESS_MAIN(tst_Companion)
#include "tst_companion.moc"

#pragma once

#include "cli/clipboard.h"
#include "vault/entrychange.h"
#include "vault/vault.h"

#include <QCommandLineOption>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QCommandLineParser;
class QTextStream;

// The clipboard for `clip`: the desktop's when it could be had, or why not and the exit status
// that says so (bad usage without a display, a file that could not be read without the module).
struct ClipboardAccess
{
    Clipboard *desktop = nullptr;
    QString problem
        = QStringLiteral("clip needs a display (DISPLAY or WAYLAND_DISPLAY), and there is none");
    int status = 2;
};

// corvelle-cli: the vault's entries from the terminal and from scripts, through the same open
// vault, the same location rule, lock and checks as the window program. This is what the
// commands share; each command is a file of its own, named in the table of commands.h.
class Companion
{
public:
    enum Status { Ok = 0, NotFound = 1, Usage = 2, FileError = 3 };

    Companion(QTextStream &out, QTextStream &err, ClipboardAccess clipboard = {});
    ~Companion();

    // arguments[0] is the program, arguments[1] the command.
    int run(const QStringList &arguments);
    static QString generalHelp();
    // The manual page, in roff, made from the commands' own help: every command, option and
    // argument, the exit statuses and the environment.
    static QString manualPage();
    // The completion script for a shell (bash, zsh or fish), made from the commands' own help;
    // empty for another shell.
    static QString completion(const QString &shell);

    QTextStream &out() { return m_out; }
    QTextStream &err() { return m_err; }
    ClipboardAccess &clipboard() { return m_clipboard; }
    // Writes "corvelle-cli: " and the message to standard error; returns the status.
    int fail(int status, const QString &message);
    // Bytes straight to standard output, past the text stream; a failure's reason is kept.
    void writeOut(const QByteArray &bytes);
    // Hands what was written on to standard output now, keeping the reason it failed, if it did.
    void flushOut();

    // The vault, made on first use; open() admits the user to it.
    Vault &vault();
    // Opens the vault and admits the user with the master password; writing takes the lock.
    int open(QCommandLineParser &parser, bool forWriting);
    // Opens the vault, then finds the row its one argument names (missing says what is wanted).
    int openRow(QCommandLineParser &parser, bool forWriting, const QString &missing, int *row);
    // Opens the vault, then finds the row the argument names.
    int openAt(QCommandLineParser &parser, bool forWriting, const QString &rowText, int *row);
    // Takes the vault's lock for a change; a program that holds it is named.
    int lock();
    // Hands the changes to the vault, which saves them at once or keeps what it had.
    int commit(QList<EntryChange> &changes);
    int commit(EntryChange change);

    // Reads another file of the vault (a backup, a copy): with the vault's master password, or
    // when that does not open it, with its own, asked for (or read from the next line of
    // standard input). read() does the reading with a password.
    int readOther(QCommandLineParser &parser, const QString &path,
                  const std::function<Vault::ReadResult(const QString &)> &read);
    // Saves the entries in place of the vault's; Saved: entries holds the ones before.
    int replaceEntries(EntryStore &entries);

    // A new password, asked for twice on the terminal or read from standard input.
    bool readNewPassword(QCommandLineParser &parser, const QString &what, QString *password,
                         int *status);
    int rowArgument(const QString &text, int *row);
    // The --length of a generated password; bad usage when it is out of range.
    int lengthValue(QCommandLineParser &parser, int *length);
    // The --format asked for; bad usage when it is not one of the formats.
    int formatValue(QCommandLineParser &parser, const QStringList &formats, QString *format);

    // "1 entry", "2 entries": the companion speaks English only, so its plurals are its own.
    static QString counted(qsizetype count, const char *one, const char *many)
    {
        return QString::number(count) + u' ' + QLatin1StringView(count == 1 ? one : many);
    }
    static QCommandLineOption passwordStdinOption();
    static QCommandLineOption lengthOption();
    // --format FORMAT, one of the formats; the first is the default.
    static QCommandLineOption formatOption(const QStringList &formats);
    // The words an option (by its name) or an argument (by its value name, FIELD say) takes, as
    // the commands describe them: the completions offer them.
    static QHash<QString, QStringList> &choices();
    static void offerChoices(const QString &name, const QStringList &words)
    {
        choices().insert(name, words);
    }

    // A password from the next line of standard input (--password-stdin) or the terminal.
    bool readPassword(QCommandLineParser &parser, const QString &prompt, QString *password);

private:
    int runCommand(const QStringList &arguments);
    // Why what was written to standard output did not all reach it, or empty.
    QString outputProblem();
    int readMasterPassword(QCommandLineParser &parser, QString *typed);
    // What a save came to: Ok, or the failure said.
    int saved(Vault::SaveResult result);
    // The typed password against the vault's; says so, and why a look-alike is not sealed.
    int admit(QCommandLineParser &parser);

    QTextStream &m_out;
    QTextStream &m_err;
    ClipboardAccess m_clipboard;
    std::unique_ptr<Vault> m_vault;
    int m_outputErrno = 0;
};

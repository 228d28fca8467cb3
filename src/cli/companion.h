#pragma once

#include "cli/clipboard.h"
#include "vault/vaultfile.h"

#include <QString>
#include <QStringList>

#include <memory>

class QCommandLineParser;
class QTextStream;
class VaultSession;

// The clipboard for `clip`: the desktop's when it could be had, or why not and the exit status
// that says so (bad usage without a display, a file that could not be read without the module).
struct ClipboardAccess
{
    Clipboard *desktop = nullptr;
    QString problem
        = QStringLiteral("clip needs a display (DISPLAY or WAYLAND_DISPLAY), and there is none");
    int status = 2;
};

// corvelle-cli: the vault's entries from the terminal and from scripts, through the same vault
// code, the same location rule, lock and checks as the window program.
class Companion
{
public:
    enum Status { Ok = 0, NotFound = 1, Usage = 2, FileError = 3 };

    Companion(QTextStream &out, QTextStream &err, ClipboardAccess clipboard = {});
    ~Companion();

    // arguments[0] is the program, arguments[1] the command.
    int run(const QStringList &arguments);

    static QString generalHelp();

private:
    int runCommand(const QStringList &arguments);
    // Why what was written to standard output did not all reach it, or empty.
    QString outputProblem();
    // Bytes straight to standard output, past the text stream; a failure's reason is kept.
    void writeOut(const QByteArray &bytes);
    int listAll(QCommandLineParser &parser);
    int find(QCommandLineParser &parser);
    int list(QCommandLineParser &parser, bool finding);
    int show(QCommandLineParser &parser);
    int clip(QCommandLineParser &parser);
    // `clip --hold FIELD`: the background copy that keeps a value on the clipboard.
    int holdClipboard(const QString &field);
    int add(QCommandLineParser &parser);
    int edit(QCommandLineParser &parser);
    int remove(QCommandLineParser &parser);
    int generate(QCommandLineParser &parser);
    int exportTo(QCommandLineParser &parser);
    int importFrom(QCommandLineParser &parser);
    int check(QCommandLineParser &parser);
    int init(QCommandLineParser &parser);
    int sealVault(QCommandLineParser &parser);
    int unsealVault(QCommandLineParser &parser);

    // Opens the vault and admits the user with the master password; writing takes the lock.
    int open(QCommandLineParser &parser, bool forWriting);
    int openSealed(QCommandLineParser &parser);
    // Takes the vault's lock for a change; a program that holds it is named.
    int lock();
    // Whether writing the path would replace the vault or a file kept beside it.
    bool isManagedPath(const QString &path) const;
    int readMasterPassword(QCommandLineParser &parser, QString *typed);
    int save();
    bool readPassword(QCommandLineParser &parser, const QString &prompt, QString *password);
    bool readNewPassword(QCommandLineParser &parser, const QString &what, QString *password,
                         int *status);
    int rowArgument(const QString &text, int *row);
    // Opens the vault, then finds the row its one argument names (missing says what is wanted).
    int openRow(QCommandLineParser &parser, bool forWriting, const QString &missing, int *row);
    // Opens the vault, then finds the row the argument names.
    int openAt(QCommandLineParser &parser, bool forWriting, const QString &rowText, int *row);
    // The --length of a generated password; bad usage when it is out of range.
    int lengthOption(QCommandLineParser &parser, int *length);
    int fail(int status, const QString &message);

    QTextStream &m_out;
    QTextStream &m_err;
    ClipboardAccess m_clipboard;
    std::unique_ptr<VaultSession> m_vault;
    VaultContents m_contents;
    QString m_masterPassword;
    bool m_stdinUsed = false;
    int m_outputErrno = 0;
};

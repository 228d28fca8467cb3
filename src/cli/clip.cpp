/*
 * Runs clip in one of two roles. Normally it checks ROW, FIELD and --timeout, loads the desktop
 * clipboard, and opens the vault at the row. It then either puts the value on the clipboard and
 * clears it after the timeout, or, for --timeout 0, hands the value to a background copy of the
 * program through ClipboardHolder. Started with the hidden --hold option, the program is that
 * background copy: holdClipboard receives the value, takes the clipboard and serves it until
 * another program copies.
 */
#include "cli/clipboardholder.h"
#include "cli/commands.h"
#include "cli/companion.h"
#include "vault/vault.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {

// The field names FIELD accepts, also offered as its choices by offerChoices.
const QStringList Fields
    = { QStringLiteral("username"), QStringLiteral("password"), QStringLiteral("location") };

// `clip --hold FIELD`: the copy of the program that keeps a value on the clipboard in the
// background after `clip --timeout 0`.
int holdClipboard(Companion &companion, const QString &field)
{
    // The value is read to the end of standard input, where handOver closes its pipe, before the
    // clipboard is touched.
    const QString value = ClipboardHolder::receiveValue();
    const ClipboardAccess &clipboard = companion.clipboard();
    // Every path answers exactly once, because the starting program waits for that one line.
    if (!clipboard.desktop) {
        ClipboardHolder::answer(clipboard.problem);
        return clipboard.status;
    }
    // The field came from the holder's own command line, put there by handOver. Only the password
    // is marked secret.
    clipboard.desktop->put(value, field == u"password");
    if (!clipboard.desktop->owns()) {
        ClipboardHolder::answer(u"the desktop did not give this program the clipboard"_qs);
        return Companion::FileError;
    }
    ClipboardHolder::answer({});
    clipboard.desktop->holdUntilTaken();
    return Companion::Ok;
}

} // namespace

namespace CompanionCommands {

void describeClip(QCommandLineParser &parser)
{
    parser.addOption(Companion::passwordStdinOption());
    parser.addOption(QCommandLineOption(u"timeout"_qs,
                                        u"Seconds until the clipboard is cleared (10); 0 keeps "
                                        "it until something else is copied. Only a clipboard "
                                        "that still holds the value is cleared."_qs,
                                        u"SECONDS"_qs, u"10"_qs));
    // Hidden from the help, because only handOver passes it.
    QCommandLineOption hold(ClipboardHolder::HoldOption);
    hold.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(hold);
    parser.addPositionalArgument(u"ROW"_qs, u"The entry's row number."_qs);
    parser.addPositionalArgument(u"FIELD"_qs, u"username, password (the default) or location."_qs);
    Companion::offerChoices(u"FIELD"_qs, Fields);
}

int clip(Companion &companion, QCommandLineParser &parser)
{
    const QStringList positional = parser.positionalArguments();
    // The holder's only positional argument is the field; it gets no ROW.
    if (parser.isSet(ClipboardHolder::HoldOption))
        return holdClipboard(companion, positional.value(0));
    if (positional.isEmpty() || positional.size() > 2)
        return companion.fail(Companion::Usage, u"clip needs the ROW, and may name the field"_qs);
    // Without FIELD the password is copied.
    const QString field = positional.value(1, u"password"_qs);
    if (!Fields.contains(field))
        return companion.fail(Companion::Usage,
                              QStringLiteral("unknown field \"%1\"; use username, password or "
                                             "location")
                                  .arg(field));
    bool ok = false;
    // The option defaults to 10, so there is always text to convert. A non-number or a negative
    // value is a usage error.
    const int timeout = parser.value(u"timeout"_qs).toInt(&ok);
    if (!ok || timeout < 0)
        return companion.fail(Companion::Usage,
                              u"--timeout takes a number of seconds, 0 or more"_qs);
    // The clipboard is loaded before the vault is opened, so a missing display or module fails
    // before the vault is touched.
    const ClipboardAccess &clipboard = companion.clipboard();
    if (!clipboard.desktop)
        return companion.fail(clipboard.status, clipboard.problem);
    int row = 0;
    if (const int status = companion.openAt(parser, false, positional.first(), &row);
        status != Companion::Ok)
        return status;

    // ROW is 1-based, as the listings show it. openAt turns the ROW text into row, and entryAt
    // takes the zero-based index.
    const Entry entry = companion.vault().entryAt(row - 1);
    const QString value = field == u"username"
        ? entry.username
        : (field == u"password" ? entry.password : entry.location);
    QTextStream &err = companion.err();
    // With no timeout the value must outlive this process, which a clipboard served by the program
    // that copied cannot do. The holder takes it instead, and this process leaves the clipboard
    // alone.
    if (timeout == 0) {
        QString problem;
        if (!ClipboardHolder::handOver(field, value, &problem))
            return companion.fail(Companion::FileError,
                                  QStringLiteral("could not keep the %1 on the clipboard: %2; "
                                                 "nothing was copied")
                                      .arg(field, problem));
        err << "Copied the " << field << " of row " << row
            << "; it stays on the clipboard until something else is copied." << Qt::endl;
        return Companion::Ok;
    }
    clipboard.desktop->put(value, field == u"password");
    err << "Copied the " << field << " of row " << row << "; the clipboard is cleared in "
        << timeout << " s." << Qt::endl;
    // Blocks until the timeout passes or someone else copies, and only then does the command
    // return.
    clipboard.desktop->clearAfter(value, timeout);
    return Companion::Ok;
}

} // namespace CompanionCommands

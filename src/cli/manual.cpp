/*
 * Builds the companion's roff manual page: fixed sections come from text here, and each command
 * gets a subsection. For each command a fresh QCommandLineParser is filled by the command's
 * describe function. Its help text is then parsed back into tagged paragraphs, leaving out the
 * options shared by all commands. roff escapes every piece of text placed into the page.
 */
#include "cli/commands.h"
#include "cli/companion.h"
#include "version/corvelleversion.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace {

// Text as roff reads it: backslashes and hyphens escaped, no line taken for a request.
QString roff(QString text)
{
    // Backslashes are replaced first, so the backslash that the hyphen escape adds is not turned
    // into \e as well.
    text.replace(u'\\', u"\\e"_qs).replace(u'-', u"\\-"_qs);
    // roff takes a line that starts with a dot or an apostrophe as a request; the zero-width \& in
    // front makes it plain text.
    if (text.startsWith(u'.') || text.startsWith(u'\''))
        text.prepend(u"\\&"_qs);
    return text;
}

// The options every command that opens the vault shares: described once, not under each.
const QStringList CommonOptions
    = { QStringLiteral("-h, --help"), QStringLiteral("--password-stdin") };

// The options and arguments of a command's help, as tagged paragraphs: each entry's name in bold,
// its description under it, continuation lines joined; the common options are left out.
QString entriesOf(const QString &help, const QString &heading)
{
    // Finds the section by its heading line, such as "Options:". When the help has no such
    // section, nothing is added.
    const qsizetype start = help.indexOf(heading + u":\n");
    if (start < 0)
        return {};
    QString out;
    QString name;
    QString description;
    // Emits the entry being gathered, if any, unless it is one of the common options. Its
    // description is collapsed to single spaces.
    const auto flush = [&] {
        if (!name.isEmpty() && !CommonOptions.contains(name))
            out += u".TP\n.B " + roff(name) + u'\n' + roff(description.simplified()) + u'\n';
        name.clear();
        description.clear();
    };
    // Two leading spaces, then the name up to the first run of two or more spaces, then the
    // description. For example, "  --dry-run   Say what..." gives "--dry-run" and "Say what...".
    // The single space in "-h, --help" keeps that pair in one name.
    static const QRegularExpression entry(QStringLiteral("^  (\\S.*?)(?:\\s{2,}(.*))?$"));
    const QStringList lines = help.mid(start + heading.size() + 2).split(u'\n');
    for (const QString &line : lines) {
        // A blank line ends the section.
        if (line.isEmpty())
            break;
        // A line indented by three or more spaces continues the previous entry's description.
        if (line.startsWith(u"   ") && !name.isEmpty()) {
            description += u' ' + line.trimmed();
            continue;
        }
        flush();
        const QRegularExpressionMatch match = entry.match(line);
        name = match.captured(1).trimmed();
        description = match.captured(2);
    }
    flush();
    return out;
}

} // namespace

QString Companion::manualPage()
{
    // Only major and minor go into the page's header.
    const QString version
        = QStringLiteral("%1.%2").arg(CorvelleVersion::Major).arg(CorvelleVersion::Minor);
    QString page = u".TH CORVELLE\\-CLI 1 \"\" \"Corvelle "_qs + version
        + u"\" \"User Commands\"\n"
          ".SH NAME\ncorvelle\\-cli \\- Corvelle's vault from the terminal\n"
          ".SH SYNOPSIS\n.B corvelle\\-cli\n[\\fB\\-\\-vault\\fR \\fIPATH\\fR]\n.I COMMAND\n"
          "[\\fIOPTIONS\\fR]\n"
          ".br\n.B corvelle\\-cli \\-\\-help\n.br\n.B corvelle\\-cli \\-\\-version\n"
          ".SH DESCRIPTION\n"_qs
        + roff(u"corvelle-cli reaches the vault of the window program, corvelle, without a "
               "window: the same file, the same checks and the same lock. Only one program at a "
               "time changes the vault: a command that writes refuses while Corvelle has the "
               "vault open, and a Corvelle started while a command writes says so and closes "
               "without changing the file. The vault is data.enc next to the "
               "program when one is there, otherwise in $XDG_DATA_HOME/Corvelle (normally "
               "~/.local/share/Corvelle). The master password is asked for on the terminal "
               "without echo, or read from standard input with --password-stdin; an entry's "
               "password never goes on the command line. Every command that writes keeps the "
               "version it replaces in the folder backups beside the vault."_qs)
        + u"\n.SH COMMON OPTIONS\n"_qs
        + u".TP\n.B \\-\\-vault \\fIPATH\\fR\nBefore the command: the vault file to use, anywhere "
          "and under any name, instead of the default one (a folder stands for the data.enc in "
          "it). Its lock, its backups folder and the conflict copies of sync tools live beside "
          "it, named after it. The environment variable CORVELLE_VAULT does the same when no "
          "\\-\\-vault is given.\n"
          ".TP\n.B \\-h, \\-\\-help\nDescribe the command, its options and its arguments.\n"
          ".TP\n.B \\-\\-password\\-stdin\nRead the master password from the first line of "
          "standard input instead of asking on the terminal; a command that asks for another "
          "password (an entry's new password, another copy's master password) reads it from "
          "the next line. Every command that opens the vault takes it.\n"_qs
        + u".SH COMMANDS\n"_qs;
    for (const CompanionCommand &command : companionCommands()) {
        QCommandLineParser parser;
        // Cleared, so only a description the command sets itself shows up as an extra paragraph
        // below.
        parser.setApplicationDescription(QString());
        // Added as in each command's own parser, so the help text has the same layout;
        // CommonOptions then leaves it out of the page.
        parser.addOption(QCommandLineOption({ u"h"_qs, u"help"_qs }, u"Show this help."_qs));
        command.describe(parser);
        // Trimmed, so a command that takes no arguments has no trailing space.
        const QString usage = QString(QString::fromLatin1(command.name) + u' '
                                      + QString::fromLatin1(command.arguments))
                                  .trimmed();
        QString summary = QString::fromLatin1(command.summary);
        summary[0] = summary[0].toUpper();
        page += u".SS \"" + roff(usage) + u"\"\n" + roff(summary + u'.') + u'\n';
        const QString more = parser.applicationDescription().trimmed();
        if (!more.isEmpty())
            page += u".PP\n" + roff(more) + u'\n';
        const QString help = parser.helpText();
        // Options come before arguments under each command.
        page += entriesOf(help, u"Options"_qs) + entriesOf(help, u"Arguments"_qs);
    }
    page += u".SH EXIT STATUS\n"_qs
        + u".TP\n.B 0\ndone\n.TP\n.B 1\nnot found, or nothing to do (a listing that found nothing, "
          "conflicts left by merge, findings of audit)\n.TP\n.B 2\na wrong password or bad "
          "usage\n.TP\n.B 3\nthe vault or another file could not be read or written, standard "
          "output included\n"_qs
        + u".SH ENVIRONMENT\n"_qs
        + u".TP\n.B XDG_DATA_HOME\nwhere the vault lives when none lies next to the program "
          "(default ~/.local/share)\n.TP\n.B DISPLAY\n.TQ\n.B WAYLAND_DISPLAY\nthe desktop "
          "whose clipboard clip uses; in a Wayland session it goes through wl-copy (from "
          "wl-clipboard) when that is installed\n.TP\n.B CORVELLE_ALLOW_DEBUG\nset to 1 to let a "
          "debugger "
          "attach and to allow core files; otherwise both are refused, so that no other "
          "program reads the vault from memory\n"_qs
        + u".SH FILES\n.TP\n.I data.enc\nthe vault\n.TP\n.I data.enc.lock\npresent while a "
          "program has the vault open\n.TP\n.I backups/\nthe versions that saves replaced\n"
          ".SH SEE ALSO\n.BR corvelle (1)\n"_qs;
    return page;
}

/*
 * Gathers the companion's shared argument handling so every command reads passwords, rows, lengths
 * and formats alike. --password-stdin switches password reading between standard input and a
 * no-echo terminal prompt. Row commands open the vault first, then check the row against its
 * count. Format options record their choices through offerChoices, and formatValue later checks a
 * given format against them. Each refusal goes through fail, whose status callers return
 * unchanged.
 */
#include "cli/companion.h"

#include "cli/terminal.h"
#include "vault/passwordgenerator.h"

#include <QCommandLineParser>
#include <QTextStream>

// The companion's options and the values its commands take: reading passwords, rows, lengths and
// formats, each refused with the same words wherever it is given.

QCommandLineOption Companion::passwordStdinOption()
{
    return QCommandLineOption(u"password-stdin"_qs,
                              u"Read the master password from the first line of standard input, "
                              "and an entry's new password from the second."_qs);
}

QCommandLineOption Companion::lengthOption()
{
    return QCommandLineOption(u"length"_qs, u"The length of a generated password (20)."_qs, u"N"_qs,
                              u"20"_qs);
}

bool Companion::readPassword(QCommandLineParser &parser, const QString &prompt, QString *password)
{
    // With --password-stdin the next standard input line is taken, otherwise a prompt is shown;
    // false means nothing could be read.
    if (parser.isSet(u"password-stdin"_qs))
        return Terminal::readStandardInputLine(password);
    return Terminal::readSecret(prompt, password);
}

// status is set only when false is returned; a line from standard input is taken without
// confirmation.
bool Companion::readNewPassword(QCommandLineParser &parser, const QString &what, QString *password,
                                int *status)
{
    if (parser.isSet(u"password-stdin"_qs)) {
        if (!Terminal::readStandardInputLine(password)) {
            *status = fail(Usage,
                           QStringLiteral("no %1 on the second line of standard input").arg(what));
            return false;
        }
        return true;
    }
    QString again;
    // Either prompt failing is reported as no terminal being available.
    if (!Terminal::readSecret(QStringLiteral("New %1: ").arg(what), password)
        || !Terminal::readSecret(QStringLiteral("Retype the %1: ").arg(what), &again)) {
        *status = fail(Usage, u"there is no terminal to ask on; use --password-stdin"_qs);
        return false;
    }
    if (again != *password) {
        *status = fail(Usage, u"Your passwords did not match.  Please try again."_qs);
        return false;
    }
    return true;
}

int Companion::openRow(QCommandLineParser &parser, bool forWriting, const QString &missing,
                       int *row)
{
    // Zero or several positional arguments both give the caller's missing message.
    if (parser.positionalArguments().size() != 1)
        return fail(Usage, missing);
    return openAt(parser, forWriting, parser.positionalArguments().first(), row);
}

int Companion::openAt(QCommandLineParser &parser, bool forWriting, const QString &rowText, int *row)
{
    // The vault must be open before the row is checked, since rowArgument compares it with
    // vault().count().
    if (const int status = open(parser, forWriting); status != Ok)
        return status;
    return rowArgument(rowText, row);
}

int Companion::lengthValue(QCommandLineParser &parser, int *length)
{
    bool ok = false;
    *length = parser.value(u"length"_qs).toInt(&ok);
    if (ok && *length >= PasswordGenerator::ShortestLength
        && *length <= PasswordGenerator::LongestLength)
        return Ok;
    return fail(Usage, u"--length takes a number from 4 to 1024"_qs);
}

namespace {

// "table, tsv or json"
QString oneOf(QStringList words)
{
    // The list is taken by value, so the caller's stays whole: {"table", "tsv", "json"} gives
    // "table, tsv or json", and a single word comes back alone.
    const QString last = words.takeLast();
    return words.isEmpty() ? last : words.join(u", "_qs) + u" or "_qs + last;
}

} // namespace

QHash<QString, QStringList> &Companion::choices()
{
    // One table shared by every call, mapping an option name to the words it accepts.
    static QHash<QString, QStringList> offered;
    return offered;
}

QCommandLineOption Companion::formatOption(const QStringList &formats)
{
    offerChoices(u"format"_qs, formats);
    QStringList described = formats;
    // The first format is the default and is marked as such: "table (the default), tsv or json."
    described.first() += u" (the default)"_qs;
    return QCommandLineOption(u"format"_qs, oneOf(described) + u'.', u"FORMAT"_qs, formats.first());
}

int Companion::formatValue(QCommandLineParser &parser, const QStringList &formats, QString *format)
{
    *format = parser.value(u"format"_qs);
    // Matching is exact and case-sensitive.
    if (formats.contains(*format))
        return Ok;
    return fail(Usage,
                QStringLiteral("unknown format \"%1\"; use %2").arg(*format, oneOf(formats)));
}

int Companion::rowArgument(const QString &text, int *row)
{
    bool ok = false;
    *row = text.toInt(&ok);
    // Text that is not a number, zero and negatives are refused, since rows start at 1.
    if (!ok || *row < 1)
        return fail(Usage, QStringLiteral("\"%1\" is not a row number; ls shows them").arg(text));
    const qsizetype count = vault().count();
    // A row past the count is NotFound rather than Usage, and the message gives the vault's size,
    // e.g. row 7 in a vault of 5 entries.
    if (*row > count)
        return fail(NotFound,
                    QStringLiteral("there is no row %1; the vault has %2")
                        .arg(*row)
                        .arg(counted(count, "entry", "entries")));
    return Ok;
}

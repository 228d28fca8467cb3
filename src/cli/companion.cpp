#include "cli/companion.h"

#include "cli/clipboardholder.h"
#include "cli/csvfile.h"
#include "cli/passwordgenerator.h"
#include "cli/terminal.h"
#include "vault/atomicfile.h"
#include "vault/cipher.h"
#include "vault/modglobals.h"
#include "vault/sealedvault.h"
#include "vault/vaultlocation.h"
#include "vault/vaultsession.h"
#include "vault/vaulttext.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/stat.h>

namespace {

struct Command
{
    const char *name;
    const char *arguments;
    const char *summary;
};

constexpr Command Commands[] = {
    { "ls", "", "list the entries with their row numbers" },
    { "find", "TEXT", "list the entries whose user name, password or location holds TEXT" },
    { "show", "ROW", "show one entry" },
    { "clip", "ROW [username|password|location]", "copy a field to the clipboard for a while" },
    { "add", "--username U", "add an entry" },
    { "edit", "ROW", "change an entry" },
    { "rm", "ROW", "delete an entry" },
    { "generate", "", "print a new random password" },
    { "export", "FILE.csv", "write the entries to a CSV file (plain text)" },
    { "import", "FILE.csv", "add the entries of a CSV file" },
    { "check", "", "report what in the vault loads unusually" },
    { "init", "", "create a new vault with a master password" },
    { "seal", "", "encrypt the vault with the master password" },
    { "unseal", "", "turn a sealed vault back into the legacy file" },
};

const QString ExitStatuses = u"Exit status: 0 done; 1 not found or nothing to do; 2 wrong "
                             "password or bad usage; 3 the vault or another file could not be "
                             "read or written."_qs;

QString hidden(const QString &password)
{
    return QString(password.size(), u'*');
}

// A field in a tab-separated line: backslashes, tabs and line ends written as escapes.
QString tsvField(QString text)
{
    return text.replace(u"\\"_qs, u"\\\\"_qs)
        .replace(u"\t"_qs, u"\\t"_qs)
        .replace(u"\n"_qs, u"\\n"_qs)
        .replace(u"\r"_qs, u"\\r"_qs);
}

char16_t folded(char16_t character)
{
    if (character < 0x80)
        return character >= u'A' && character <= u'Z' ? char16_t(character + 32) : character;
    return QChar::toCaseFolded(character);
}

QString foldedCase(QString text)
{
    for (QChar &character : text)
        character = QChar(folded(character.unicode()));
    return text;
}

// Whether the text holds the needle, ignoring letter case; the needle is folded already.
bool containsFolded(QStringView text, QStringView needle)
{
    if (needle.isEmpty())
        return true;
    const char16_t first = needle[0].unicode();
    for (qsizetype i = 0; i + needle.size() <= text.size(); ++i) {
        if (folded(text[i].unicode()) != first)
            continue;
        qsizetype j = 1;
        while (j < needle.size() && folded(text[i + j].unicode()) == needle[j].unicode())
            ++j;
        if (j == needle.size())
            return true;
    }
    return false;
}

QCommandLineOption passwordStdinOption()
{
    return QCommandLineOption(u"password-stdin"_qs,
                              u"Read the master password from the first line of standard input, "
                              "and an entry's new password from the second."_qs);
}

} // namespace

Companion::Companion(QTextStream &out, QTextStream &err, ClipboardAccess clipboard)
    : m_out(out)
    , m_err(err)
    , m_clipboard(std::move(clipboard))
{ }

Companion::~Companion() = default;

QString Companion::generalHelp()
{
    QString text = u"Usage: corvelle-cli COMMAND [OPTIONS]\n\n"
                   "The entries of Corvelle's vault from the terminal. The vault is the one the "
                   "window program uses: data.enc next to the program when one is there, "
                   "otherwise in $XDG_DATA_HOME/Corvelle (normally ~/.local/share/Corvelle).\n\n"
                   "Commands:\n"_qs;
    for (const Command &command : Commands) {
        const QString usage
            = QString::fromLatin1(command.name) + u' ' + QString::fromLatin1(command.arguments);
        text += u"  " + usage.leftJustified(40) + QString::fromLatin1(command.summary) + u'\n';
    }
    text += u"\n\"corvelle-cli COMMAND --help\" describes a command and its options.\n"
            "The master password is asked for on the terminal without echo, or read from "
            "standard input with --password-stdin.\n\n"_qs
        + ExitStatuses + u'\n';
    return text;
}

int Companion::fail(int status, const QString &message)
{
    m_err << "corvelle-cli: " << message << Qt::endl;
    return status;
}

int Companion::run(const QStringList &arguments)
{
    int status = runCommand(arguments);
    // The lock goes as soon as the command is done, however the program then ends.
    if (m_vault)
        m_vault->unlock();
    // Output that did not reach its file is a failure however the command went: a listing cut
    // short on a full disk is not a backup.
    if (const QString reason = outputProblem(); !reason.isEmpty() && status != FileError)
        status = fail(FileError, u"could not write the output: "_qs + reason);
    return status;
}

void Companion::writeOut(const QByteArray &bytes)
{
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size())
        && m_outputErrno == 0)
        m_outputErrno = errno;
}

QString Companion::outputProblem()
{
    m_out.flush();
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int reason = m_outputErrno ? m_outputErrno : errno;
    if (flushed && !std::ferror(stdout) && m_out.status() == QTextStream::Ok)
        return {};
    if (const auto *device = qobject_cast<QFileDevice *>(m_out.device()); device
        && device->error() != QFileDevice::NoError && device->errorString() != u"Unknown error")
        return device->errorString();
    return reason ? AtomicFile::reasonFor(reason) : u"the system gave no reason"_qs;
}

int Companion::runCommand(const QStringList &arguments)
{
    const QString name = arguments.value(1);
    if (name.isEmpty() || name == u"--help" || name == u"-h" || name == u"help") {
        (name.isEmpty() ? m_err : m_out) << generalHelp() << Qt::flush;
        return name.isEmpty() ? Usage : Ok;
    }
    const Command *command = nullptr;
    for (const Command &each : Commands) {
        if (name == QLatin1StringView(each.name))
            command = &each;
    }
    if (!command)
        return fail(Usage,
                    QStringLiteral("unknown command \"%1\"; see corvelle-cli --help").arg(name));

    QCommandLineParser parser;
    QString summary = QString::fromLatin1(command->summary);
    summary[0] = summary[0].toUpper();
    parser.setApplicationDescription(summary + u".\n\n" + ExitStatuses);
    const QCommandLineOption help({ u"h"_qs, u"help"_qs }, u"Show this help."_qs);
    parser.addOption(help);
    const QString commandName = QString::fromLatin1(command->name);
    const auto options = [&](std::initializer_list<QCommandLineOption> list) {
        for (const QCommandLineOption &option : list)
            parser.addOption(option);
    };
    const QCommandLineOption format(u"format"_qs, u"table (the default), tsv or json."_qs,
                                    u"FORMAT"_qs, u"table"_qs);
    const QCommandLineOption length(u"length"_qs, u"The length of a generated password (20)."_qs,
                                    u"N"_qs, u"20"_qs);
    if (commandName == u"ls" || commandName == u"find") {
        options({ passwordStdinOption(),
                  QCommandLineOption(u"show-passwords"_qs, u"Show the passwords too."_qs),
                  format });
        if (commandName == u"find")
            parser.addPositionalArgument(u"TEXT"_qs, u"What to look for, in any letter case."_qs);
    } else if (commandName == u"show") {
        options({ passwordStdinOption(),
                  QCommandLineOption(u"show-password"_qs, u"Show the password too."_qs) });
        parser.addPositionalArgument(u"ROW"_qs, u"The entry's row number, as ls shows it."_qs);
    } else if (commandName == u"clip") {
        options({ passwordStdinOption(),
                  QCommandLineOption(u"timeout"_qs,
                                     u"Seconds until the clipboard is cleared (10); 0 keeps "
                                     "it until something else is copied. Only a clipboard "
                                     "that still holds the value is cleared."_qs,
                                     u"SECONDS"_qs, u"10"_qs) });
        QCommandLineOption hold(ClipboardHolder::HoldOption);
        hold.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(hold);
        parser.addPositionalArgument(u"ROW"_qs, u"The entry's row number."_qs);
        parser.addPositionalArgument(u"FIELD"_qs,
                                     u"username, password (the default) or "
                                     "location."_qs);
    } else if (commandName == u"add" || commandName == u"edit") {
        options(
            { passwordStdinOption(),
              QCommandLineOption(u"username"_qs, u"The user name."_qs, u"U"_qs),
              QCommandLineOption(u"location"_qs, u"The location (website or place)."_qs, u"L"_qs),
              QCommandLineOption(u"generate"_qs, u"Store a generated password."_qs), length });
        if (commandName == u"edit") {
            parser.addOption(QCommandLineOption(u"password"_qs,
                                                u"Ask for a new password (or read it from "
                                                "the second line of standard input)."_qs));
            parser.addPositionalArgument(u"ROW"_qs, u"The entry's row number."_qs);
        }
        parser.setApplicationDescription(parser.applicationDescription()
                                         + u"\n\nThe entry's password never goes on the command "
                                           "line: it is asked for twice without echo, read from "
                                           "the second line of standard input with "
                                           "--password-stdin, or generated with --generate."_qs);
    } else if (commandName == u"rm") {
        options(
            { passwordStdinOption(), QCommandLineOption(u"yes"_qs, u"Delete without asking."_qs) });
        parser.addPositionalArgument(u"ROW"_qs, u"The entry's row number."_qs);
    } else if (commandName == u"generate") {
        options({ length, QCommandLineOption(u"no-symbols"_qs, u"Letters and digits only."_qs),
                  QCommandLineOption(u"no-digits"_qs, u"No digits."_qs) });
    } else if (commandName == u"export" || commandName == u"import") {
        parser.addOption(passwordStdinOption());
        if (commandName == u"import")
            parser.addOption(QCommandLineOption(u"skip-bad"_qs,
                                                u"Store the rows that can be stored and report "
                                                "the others, instead of storing nothing."_qs));
        parser.addPositionalArgument(u"FILE"_qs,
                                     u"The CSV file: a header row with title, "
                                     "username, password, url and notes columns."_qs);
    } else if (commandName == u"init" || commandName == u"check" || commandName == u"unseal") {
        parser.addOption(passwordStdinOption());
    } else if (commandName == u"seal") {
        parser.addOption(passwordStdinOption());
        parser.setApplicationDescription(
            parser.applicationDescription()
            + u"\n\nA sealed vault is encrypted with XChaCha20-Poly1305 under a key derived from "
              "the master password with Argon2id: a copy of the file is of no use without the "
              "password. Corvelle opens it through the same gate; older programs that read "
              "data.enc cannot. corvelle-cli unseal gives back the legacy file byte for byte."_qs);
    }

    if (!parser.parse(QStringList { u"corvelle-cli "_qs + commandName } + arguments.mid(2)))
        return fail(Usage, parser.errorText() + u"; see corvelle-cli " + commandName + u" --help");
    if (parser.isSet(help)) {
        // Qt names the program by its path; the usage line names the command too.
        QString text = parser.helpText();
        const qsizetype options = text.indexOf(u" [options]");
        text.replace(0, options, u"Usage: corvelle-cli " + commandName);
        m_out << text << Qt::flush;
        return Ok;
    }

    using Run = int (Companion::*)(QCommandLineParser &);
    static const QHash<QString, Run> runs = {
        { u"ls"_qs, &Companion::listAll },      { u"find"_qs, &Companion::find },
        { u"show"_qs, &Companion::show },       { u"clip"_qs, &Companion::clip },
        { u"add"_qs, &Companion::add },         { u"edit"_qs, &Companion::edit },
        { u"rm"_qs, &Companion::remove },       { u"generate"_qs, &Companion::generate },
        { u"export"_qs, &Companion::exportTo }, { u"import"_qs, &Companion::importFrom },
        { u"check"_qs, &Companion::check },     { u"init"_qs, &Companion::init },
        { u"seal"_qs, &Companion::sealVault },  { u"unseal"_qs, &Companion::unsealVault },
    };
    return (this->*runs.value(commandName))(parser);
}

bool Companion::readPassword(QCommandLineParser &parser, const QString &prompt, QString *password)
{
    if (parser.isSet(u"password-stdin"_qs)) {
        m_stdinUsed = true;
        return Terminal::readStandardInputLine(password);
    }
    return Terminal::readSecret(prompt, password);
}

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

int Companion::open(QCommandLineParser &parser, bool forWriting)
{
    m_vault = std::make_unique<VaultSession>(vaultFolder());
    const QString path = m_vault->path();
    if (!QFileInfo::exists(path))
        return fail(NotFound,
                    QStringLiteral("there is no vault at \"%1\"; start Corvelle to create "
                                   "one, or use corvelle-cli init")
                        .arg(path));
    if (forWriting) {
        if (const int status = lock(); status != Ok)
            return status;
    }
    QString firstLine;
    if (!m_vault->readFirstLine(&firstLine))
        return fail(FileError,
                    QStringLiteral("could not read the vault file \"%1\": %2")
                        .arg(path, m_vault->errorString()));
    // A vault restored with a looser mode is the user's alone again, as the window makes it.
    m_vault->file().makeOwnerOnly();
    if (m_vault->isSealed())
        return openSealed(parser);
    if (!m_vault->read(&m_contents))
        return fail(FileError,
                    QStringLiteral("could not read the vault file \"%1\": %2")
                        .arg(path, m_vault->errorString()));
    if (m_contents.firstLine.isEmpty())
        return fail(NotFound,
                    QStringLiteral("the vault \"%1\" has no master password yet; start "
                                   "Corvelle or use corvelle-cli init to choose one")
                        .arg(path));
    QString typed;
    if (const int status = readMasterPassword(parser, &typed); status != Ok)
        return status;
    if (typed != m_contents.firstLine) {
        QByteArray start;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            start = file.read(SealedVault::ShortestSealed);
        SealedVault::Header header;
        QString why;
        if (SealedVault::beginsLikeSealed(start) && !SealedVault::readHeader(start, &header, &why))
            m_err << "corvelle-cli: the vault file begins like a sealed vault but is not one this "
                     "program can open ("
                  << why << "), so it was read as a legacy vault" << Qt::endl;
        return fail(Usage, u"Sorry, the password you entered was not correct."_qs);
    }
    m_masterPassword = typed;
    return Ok;
}

int Companion::lock()
{
    const QString path = m_vault->path();
    switch (m_vault->lock()) {
    case VaultSession::LockResult::Taken:
        m_vault->file().removeLeftoverTemporaries();
        return Ok;
    case VaultSession::LockResult::InUse:
        break;
    case VaultSession::LockResult::Failed:
        return fail(FileError,
                    QStringLiteral("could not lock the vault file \"%1\": %2")
                        .arg(path, m_vault->errorString()));
    }
    // Another run of this program is named; anything else is the window.
    const VaultLock &held = m_vault->vaultLock();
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
    return fail(Usage,
                parser.isSet(u"password-stdin"_qs)
                    ? u"no master password on standard input"_qs
                    : u"there is no terminal to ask for the master password on; use "
                      "--password-stdin"_qs);
}

int Companion::openSealed(QCommandLineParser &parser)
{
    const QString path = m_vault->path();
    if (!m_vault->checkSealedHeader())
        return fail(FileError,
                    QStringLiteral("could not open the vault file \"%1\": %2")
                        .arg(path, m_vault->errorString()));
    QString typed;
    if (const int status = readMasterPassword(parser, &typed); status != Ok)
        return status;
    switch (m_vault->unseal(typed)) {
    case VaultSession::UnsealResult::Opened:
        break;
    case VaultSession::UnsealResult::WrongPassword:
        return fail(Usage, u"Sorry, the password you entered was not correct."_qs);
    case VaultSession::UnsealResult::Refused:
        return fail(FileError,
                    QStringLiteral("could not open the vault file \"%1\": %2")
                        .arg(path, m_vault->errorString()));
    }
    if (!m_vault->read(&m_contents))
        return fail(FileError,
                    QStringLiteral("could not read the vault file \"%1\": %2")
                        .arg(path, m_vault->errorString()));
    m_masterPassword = typed;
    return Ok;
}

int Companion::sealVault(QCommandLineParser &parser)
{
    if (const int status = open(parser, true); status != Ok)
        return status;
    if (m_vault->isSealed())
        return fail(NotFound,
                    QStringLiteral("the vault \"%1\" is sealed already").arg(m_vault->path()));
    if (!m_vault->sealFile(m_masterPassword))
        return fail(FileError,
                    QStringLiteral("could not seal the vault file \"%1\": %2; it is "
                                   "unchanged")
                        .arg(m_vault->path(), m_vault->errorString()));
    m_err << "Sealed " << m_vault->path() << ": it opens only with its master password now."
          << Qt::endl;
    return Ok;
}

int Companion::unsealVault(QCommandLineParser &parser)
{
    if (const int status = open(parser, true); status != Ok)
        return status;
    if (!m_vault->isSealed())
        return fail(NotFound,
                    QStringLiteral("the vault \"%1\" is not sealed").arg(m_vault->path()));
    if (!m_vault->unsealFile())
        return fail(FileError,
                    QStringLiteral("could not unseal the vault file \"%1\": %2; it is "
                                   "unchanged")
                        .arg(m_vault->path(), m_vault->errorString()));
    m_err << "Unsealed " << m_vault->path()
          << ": it is the legacy file again, readable by anyone who has it." << Qt::endl;
    return Ok;
}

int Companion::save()
{
    switch (m_vault->save(m_masterPassword, m_contents.entries)) {
    case VaultSession::SaveResult::Saved:
        return Ok;
    case VaultSession::SaveResult::Failed:
        return fail(
            FileError,
            modGlobals::FileFailureText(u"save"_qs, m_vault->path(), m_vault->errorString(),
                                        u"Nothing was changed; the file still holds what it held "
                                        "before."_qs)
                .replace(u"\n\n"_qs, u" "_qs));
    case VaultSession::SaveResult::ChangedOutside:
        break;
    }
    return fail(FileError,
                QStringLiteral("the vault file \"%1\" was changed by another program "
                               "while this command ran; nothing was written")
                    .arg(m_vault->path()));
}

int Companion::openRow(QCommandLineParser &parser, bool forWriting, const QString &missing,
                       int *row)
{
    if (parser.positionalArguments().size() != 1)
        return fail(Usage, missing);
    return openAt(parser, forWriting, parser.positionalArguments().first(), row);
}

int Companion::openAt(QCommandLineParser &parser, bool forWriting, const QString &rowText, int *row)
{
    if (const int status = open(parser, forWriting); status != Ok)
        return status;
    return rowArgument(rowText, row);
}

int Companion::lengthOption(QCommandLineParser &parser, int *length)
{
    bool ok = false;
    *length = parser.value(u"length"_qs).toInt(&ok);
    if (ok && *length >= PasswordGenerator::ShortestLength
        && *length <= PasswordGenerator::LongestLength)
        return Ok;
    return fail(Usage, u"--length takes a number from 4 to 1024"_qs);
}

int Companion::rowArgument(const QString &text, int *row)
{
    bool ok = false;
    *row = text.toInt(&ok);
    if (!ok || *row < 1)
        return fail(Usage, QStringLiteral("\"%1\" is not a row number; ls shows them").arg(text));
    if (*row > m_contents.entries.size())
        return fail(NotFound,
                    QStringLiteral("there is no row %1; the vault has %2 entries")
                        .arg(*row)
                        .arg(m_contents.entries.size()));
    return Ok;
}

int Companion::listAll(QCommandLineParser &parser)
{
    return list(parser, false);
}

int Companion::find(QCommandLineParser &parser)
{
    return list(parser, true);
}

int Companion::list(QCommandLineParser &parser, bool finding)
{
    const QString format = parser.value(u"format"_qs);
    if (format != u"table" && format != u"tsv" && format != u"json")
        return fail(Usage,
                    QStringLiteral("unknown format \"%1\"; use table, tsv or json").arg(format));
    if (finding && parser.positionalArguments().size() != 1)
        return fail(Usage, u"find needs the TEXT to look for"_qs);
    if (const int status = open(parser, false); status != Ok)
        return status;

    const bool passwords = parser.isSet(u"show-passwords"_qs);
    const QString folded = foldedCase(parser.positionalArguments().value(0));
    const auto holds = [&](const QString &field) { return containsFolded(field, folded); };
    QList<int> rows;
    rows.reserve(m_contents.entries.size());
    for (qsizetype i = 0; i < m_contents.entries.size(); ++i) {
        const Entry &entry = m_contents.entries[i];
        if (!finding || holds(entry.username) || holds(entry.password) || holds(entry.location))
            rows.append(int(i) + 1);
    }
    const auto columns = [&](const Entry &entry) {
        return passwords
            ? QList<const QString *> { &entry.username, &entry.password, &entry.location }
            : QList<const QString *> { &entry.username, &entry.location };
    };

    QString output;
    if (format == u"json") {
        QJsonArray array;
        for (const int row : std::as_const(rows)) {
            const Entry &entry = m_contents.entries[row - 1];
            QJsonObject object { { u"row"_qs, row },
                                 { u"username"_qs, entry.username },
                                 { u"location"_qs, entry.location } };
            if (passwords)
                object.insert(u"password"_qs, entry.password);
            array.append(object);
        }
        output = QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
    } else if (format == u"tsv") {
        output = passwords ? u"row\tusername\tpassword\tlocation\n"_qs
                           : u"row\tusername\tlocation\n"_qs;
        for (const int row : std::as_const(rows)) {
            output += QString::number(row);
            for (const QString *field : columns(m_contents.entries[row - 1]))
                output += u'\t' + tsvField(*field);
            output += u'\n';
        }
    } else {
        // Columns as wide as their widest cell, up to 40 characters; the last one unpadded.
        const QStringList head = passwords
            ? QStringList { u"#"_qs, u"User name"_qs, u"Password"_qs, u"Location"_qs }
            : QStringList { u"#"_qs, u"User name"_qs, u"Location"_qs };
        QList<qsizetype> widths;
        for (const QString &title : head)
            widths.append(title.size());
        widths[0] = std::max(widths[0], QString::number(rows.isEmpty() ? 0 : rows.last()).size());
        for (const int row : std::as_const(rows)) {
            const QList<const QString *> fields = columns(m_contents.entries[row - 1]);
            for (qsizetype i = 0; i + 1 < fields.size(); ++i)
                widths[i + 1] = std::max(widths[i + 1], std::min<qsizetype>(fields[i]->size(), 40));
        }
        // Written as UTF-8 straight into a buffer that goes out in pieces: a long listing never
        // sits in memory whole, and no text is converted twice.
        QByteArray bytes;
        bytes.reserve(64 * 1024 + 4096);
        const auto addCell = [&](QStringView cell, qsizetype column, bool last) {
            const qsizetype start = bytes.size();
            const qsizetype padding
                = last ? 0 : std::max<qsizetype>(widths[column] - cell.size(), 0) + 2;
            bytes.resize(start + 3 * cell.size() + padding);
            char *out = bytes.data() + start;
            for (const QChar character : cell) {
                const char16_t c = character.unicode();
                if (c == u'\n' || c == u'\r' || c == u'\t') {
                    *out++ = ' ';
                } else if (c < 0x80) {
                    *out++ = char(c);
                } else if (c < 0x800) {
                    *out++ = char(0xC0 | (c >> 6));
                    *out++ = char(0x80 | (c & 0x3F));
                } else {
                    *out++ = char(0xE0 | (c >> 12));
                    *out++ = char(0x80 | ((c >> 6) & 0x3F));
                    *out++ = char(0x80 | (c & 0x3F));
                }
            }
            out = std::fill_n(out, padding, ' ');
            bytes.resize(out - bytes.constData());
        };
        m_out.flush();
        for (qsizetype i = 0; i < head.size(); ++i)
            addCell(head[i], i, i + 1 == head.size());
        bytes += '\n';
        for (const int row : std::as_const(rows)) {
            addCell(QString::number(row), 0, false);
            const QList<const QString *> fields = columns(m_contents.entries[row - 1]);
            for (qsizetype i = 0; i < fields.size(); ++i)
                addCell(*fields[i], i + 1, i + 1 == fields.size());
            bytes += '\n';
            if (bytes.size() > 64 * 1024) {
                writeOut(bytes);
                bytes.resize(0);
            }
        }
        writeOut(bytes);
    }
    m_out << output;
    m_out.flush();
    std::fflush(stdout);
    return finding && rows.isEmpty() ? NotFound : Ok;
}

int Companion::show(QCommandLineParser &parser)
{
    int row = 0;
    if (const int status = openRow(parser, false, u"show needs the ROW to show"_qs, &row);
        status != Ok)
        return status;
    const Entry &entry = m_contents.entries[row - 1];
    m_out << "Row: " << row << "\nUsername: " << entry.username << "\nPassword: "
          << (parser.isSet(u"show-password"_qs) ? entry.password : hidden(entry.password))
          << "\nUsed At: " << entry.location << Qt::endl;
    return Ok;
}

int Companion::holdClipboard(const QString &field)
{
    const QString value = ClipboardHolder::receiveValue();
    if (!m_clipboard.desktop) {
        ClipboardHolder::answer(m_clipboard.problem);
        return m_clipboard.status;
    }
    m_clipboard.desktop->put(value, field == u"password");
    if (!m_clipboard.desktop->owns()) {
        ClipboardHolder::answer(u"the desktop did not give this program the clipboard"_qs);
        return FileError;
    }
    ClipboardHolder::answer({});
    m_clipboard.desktop->holdUntilTaken();
    return Ok;
}

int Companion::clip(QCommandLineParser &parser)
{
    const QStringList positional = parser.positionalArguments();
    if (parser.isSet(ClipboardHolder::HoldOption))
        return holdClipboard(positional.value(0));
    if (positional.isEmpty() || positional.size() > 2)
        return fail(Usage, u"clip needs the ROW, and may name the field"_qs);
    const QString field = positional.value(1, u"password"_qs);
    const QStringList fields = { u"username"_qs, u"password"_qs, u"location"_qs };
    if (!fields.contains(field))
        return fail(Usage,
                    QStringLiteral("unknown field \"%1\"; use username, password or "
                                   "location")
                        .arg(field));
    bool ok = false;
    const int timeout = parser.value(u"timeout"_qs).toInt(&ok);
    if (!ok || timeout < 0)
        return fail(Usage, u"--timeout takes a number of seconds, 0 or more"_qs);
    if (!m_clipboard.desktop)
        return fail(m_clipboard.status, m_clipboard.problem);
    int row = 0;
    if (const int status = openAt(parser, false, positional.first(), &row); status != Ok)
        return status;

    const Entry &entry = m_contents.entries[row - 1];
    const QString value = field == u"username"
        ? entry.username
        : (field == u"password" ? entry.password : entry.location);
    if (timeout == 0) {
        QString problem;
        if (!ClipboardHolder::handOver(field, value, &problem))
            return fail(FileError,
                        QStringLiteral("could not keep the %1 on the clipboard: %2; nothing was "
                                       "copied")
                            .arg(field, problem));
        m_err << "Copied the " << field << " of row " << row
              << "; it stays on the clipboard until something else is copied." << Qt::endl;
        return Ok;
    }
    m_clipboard.desktop->put(value, field == u"password");
    m_err << "Copied the " << field << " of row " << row << "; the clipboard is cleared in "
          << timeout << " s." << Qt::endl;
    m_clipboard.desktop->clearAfter(value, timeout);
    return Ok;
}

int Companion::add(QCommandLineParser &parser)
{
    if (!parser.positionalArguments().isEmpty())
        return fail(Usage, u"add takes no row; see corvelle-cli add --help"_qs);
    Entry entry { parser.value(u"username"_qs), {}, parser.value(u"location"_qs) };
    if (entry.username.isEmpty())
        return fail(Usage, u"You must enter a username (--username)"_qs);
    PasswordGenerator::Options generated;
    if (const int status = lengthOption(parser, &generated.length); status != Ok)
        return status;
    if (const int status = open(parser, true); status != Ok)
        return status;
    int status = Ok;
    if (parser.isSet(u"generate"_qs))
        entry.password = PasswordGenerator::generate(generated);
    else if (!readNewPassword(parser, u"password"_qs, &entry.password, &status))
        return status;
    if (entry.password.isEmpty())
        return fail(Usage, u"You must enter a password"_qs);
    if (const QString problem = VaultText::entryProblem(entry); !problem.isEmpty())
        return fail(Usage, problem);
    m_contents.entries.append(entry);
    if (const int saved = save(); saved != Ok)
        return saved;
    m_err << "Added row " << m_contents.entries.size()
          << (parser.isSet(u"generate"_qs) ? " with a generated password." : ".") << Qt::endl;
    return Ok;
}

int Companion::edit(QCommandLineParser &parser)
{
    if (parser.positionalArguments().size() != 1)
        return fail(Usage, u"edit needs the ROW to change"_qs);
    const bool newPassword = parser.isSet(u"password"_qs) || parser.isSet(u"generate"_qs);
    if (!parser.isSet(u"username"_qs) && !parser.isSet(u"location"_qs) && !newPassword)
        return fail(NotFound,
                    u"nothing to change: give --username, --location, --password or "
                    "--generate"_qs);
    PasswordGenerator::Options generated;
    if (const int status = lengthOption(parser, &generated.length); status != Ok)
        return status;
    int row = 0;
    if (const int status = openAt(parser, true, parser.positionalArguments().first(), &row);
        status != Ok)
        return status;
    Entry entry = m_contents.entries[row - 1];
    entry.original.clear();
    if (parser.isSet(u"username"_qs))
        entry.username = parser.value(u"username"_qs);
    if (parser.isSet(u"location"_qs))
        entry.location = parser.value(u"location"_qs);
    int status = Ok;
    if (parser.isSet(u"generate"_qs))
        entry.password = PasswordGenerator::generate(generated);
    else if (newPassword && !readNewPassword(parser, u"password"_qs, &entry.password, &status))
        return status;
    if (entry.username.isEmpty())
        return fail(Usage, u"You must enter a username"_qs);
    if (entry.password.isEmpty())
        return fail(Usage, u"You must enter a password"_qs);
    if (const QString problem = VaultText::entryProblem(entry); !problem.isEmpty())
        return fail(Usage, problem);
    m_contents.entries[row - 1] = entry;
    if (const int saved = save(); saved != Ok)
        return saved;
    m_err << "Changed row " << row << "." << Qt::endl;
    return Ok;
}

int Companion::remove(QCommandLineParser &parser)
{
    int row = 0;
    if (const int status = openRow(parser, true, u"rm needs the ROW to delete"_qs, &row);
        status != Ok)
        return status;
    const Entry &entry = m_contents.entries[row - 1];
    if (!parser.isSet(u"yes"_qs)
        && !Terminal::confirm(QStringLiteral("Delete row %1 (%2 at %3)?")
                                  .arg(row)
                                  .arg(entry.username, entry.location)))
        return fail(NotFound, u"Entry not deleted, cancelled by user"_qs);
    m_contents.entries.removeAt(row - 1);
    if (const int saved = save(); saved != Ok)
        return saved;
    m_err << "Deleted row " << row << "." << Qt::endl;
    return Ok;
}

int Companion::generate(QCommandLineParser &parser)
{
    PasswordGenerator::Options options;
    if (const int status = lengthOption(parser, &options.length); status != Ok)
        return status;
    options.symbols = !parser.isSet(u"no-symbols"_qs);
    options.digits = !parser.isSet(u"no-digits"_qs);
    m_out << PasswordGenerator::generate(options) << Qt::endl;
    return Ok;
}

int Companion::exportTo(QCommandLineParser &parser)
{
    if (parser.positionalArguments().size() != 1)
        return fail(Usage, u"export needs the FILE to write"_qs);
    if (const int status = open(parser, false); status != Ok)
        return status;
    const QString path = parser.positionalArguments().first();
    if (isManagedPath(path))
        return fail(Usage,
                    QStringLiteral("\"%1\" is the vault or a file Corvelle keeps beside it; "
                                   "export to a file elsewhere. Nothing was written.")
                        .arg(path));
    QString reason;
    if (!AtomicFile::write(path, CsvFile::write(m_contents.entries), &reason))
        return fail(FileError, QStringLiteral("could not write \"%1\": %2").arg(path, reason));
    m_err << "Exported " << m_contents.entries.size() << " entries to " << path
          << ". Warning: the file holds your passwords in plain text; keep it where only you can "
             "reach it, and delete it when you no longer need it."
          << Qt::endl;
    return Ok;
}

bool Companion::isManagedPath(const QString &path) const
{
    // Compared by identity, so that no spelling of the path (a link, "..", another mount of the
    // same folder) reaches the vault.
    const auto identity = [](const QString &file, struct stat *status) {
        return ::stat(QFile::encodeName(file).constData(), status) == 0;
    };
    const auto same = [](const struct stat &a, const struct stat &b) {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    };
    const QFileInfo target(AtomicFile::finalPath(path));
    struct stat written = {};
    struct stat vault = {};
    if (identity(target.absoluteFilePath(), &written) && identity(m_vault->path(), &vault)
        && same(written, vault))
        return true;
    struct stat folder = {};
    struct stat vaultFolder = {};
    if (!identity(target.absolutePath(), &folder)
        || !identity(QFileInfo(m_vault->path()).absolutePath(), &vaultFolder)
        || !same(folder, vaultFolder))
        return false;
    // In the vault's folder: the vault, its lock, conflict copies and unfinished saves.
    const QString name = target.fileName();
    const QString vaultName = VaultFile::FileName;
    return name == vaultName || name.startsWith(vaultName + u'.')
        || name.startsWith(u'.' + vaultName + u'.');
}

int Companion::importFrom(QCommandLineParser &parser)
{
    if (parser.positionalArguments().size() != 1)
        return fail(Usage, u"import needs the FILE to read"_qs);
    const QString path = parser.positionalArguments().first();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(FileError,
                    QStringLiteral("could not read \"%1\": %2").arg(path, file.errorString()));
    QList<CsvFile::Row> rows;
    QString error;
    if (!CsvFile::read(file.readAll(), &rows, &error))
        return fail(Usage, QStringLiteral("%1: %2").arg(path, error));
    if (const int status = open(parser, true); status != Ok)
        return status;

    QList<Entry> good;
    int bad = 0;
    for (CsvFile::Row &row : rows) {
        if (row.problem.isEmpty())
            row.problem = VaultText::entryProblem(row.entry);
        if (row.problem.isEmpty()) {
            good.append(row.entry);
            continue;
        }
        ++bad;
        m_err << path << ':' << row.line << ": " << row.problem << Qt::endl;
    }
    if (bad && !parser.isSet(u"skip-bad"_qs))
        return fail(Usage,
                    QStringLiteral("%1 of %2 rows cannot be stored; nothing was imported "
                                   "(--skip-bad stores the others)")
                        .arg(bad)
                        .arg(rows.size()));
    if (good.isEmpty())
        return fail(NotFound, u"there was nothing to import"_qs);
    m_contents.entries.append(good);
    if (const int saved = save(); saved != Ok)
        return saved;
    m_err << "Imported " << good.size() << " entries";
    if (bad)
        m_err << "; skipped " << bad;
    m_err << "." << Qt::endl;
    return Ok;
}

int Companion::check(QCommandLineParser &parser)
{
    VaultFile vault(vaultFolder());
    QByteArray data;
    if (!QFileInfo::exists(vault.path()))
        return fail(NotFound, QStringLiteral("there is no vault at \"%1\"").arg(vault.path()));
    if (!vault.readBytes(&data))
        return fail(FileError,
                    QStringLiteral("could not read the vault file \"%1\": %2")
                        .arg(vault.path(), vault.errorString()));
    // A sealed vault is checked inside its seal, which only its master password opens.
    if (SealedVault::isSealed(data)) {
        if (const int status = open(parser, false); status != Ok)
            return status;
        if (!m_vault->unsealedBytes(&data))
            return fail(FileError,
                        QStringLiteral("could not read the vault file \"%1\": %2")
                            .arg(vault.path(), m_vault->errorString()));
    }
    static const char undefined[] = { char(0x81), char(0x8D), char(0x8F), char(0x90), char(0x9D) };
    const QList<QByteArrayView> lines = VaultFile::splitLines(data);
    int findings = 0;
    const auto report = [&](qsizetype line, const QString &what) {
        m_out << "line " << line + 1 << ": " << what << '\n';
        ++findings;
    };
    if (lines.isEmpty() || lines.first().isEmpty())
        report(0, u"no master password: the next start asks for a new one"_qs);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray plain = Cipher::cipherBytes(lines[i]);
        for (qsizetype column = 0; column < plain.size(); ++column) {
            if (std::find(std::begin(undefined), std::end(undefined), plain[column])
                != std::end(undefined))
                report(i,
                       QStringLiteral("byte %1 at column %2 is not defined in the code page")
                           .arg(uchar(plain[column]), 2, 16, QLatin1Char('0'))
                           .arg(column + 1));
        }
        if (i == 0)
            continue;
        if (lines[i].isEmpty() || lines[i] == " ") {
            // The empty line every save ends with is expected.
            if (!(i + 1 == lines.size() && lines[i].isEmpty()))
                report(i, u"a blank line, which is skipped"_qs);
            continue;
        }
        const qsizetype separators = plain.count("|||");
        if (separators < 2)
            report(i,
                   QStringLiteral("a record with %1 of its two separators; the missing fields "
                                  "load empty")
                       .arg(separators));
        else if (separators > 2)
            report(i,
                   u"a record with more than two separators; the rest belongs to the "
                   "location"_qs);
    }
    if (!data.isEmpty() && !data.endsWith("\r\n\r\n") && lines.size() > 1)
        report(lines.size() - 1, u"the file does not end with the empty line a save writes"_qs);
    m_out.flush();
    if (findings)
        m_err << findings << (findings == 1 ? " finding" : " findings") << " in " << vault.path()
              << Qt::endl;
    return findings ? NotFound : Ok;
}

int Companion::init(QCommandLineParser &parser)
{
    m_vault = std::make_unique<VaultSession>(vaultFolder());
    const QString path = m_vault->path();
    // Refused before anything is asked: a vault with a master password, sealed or not.
    QString firstLine;
    if (QFileInfo::exists(path)
        && (!m_vault->readFirstLine(&firstLine) || !firstLine.isEmpty() || m_vault->isSealed()))
        return fail(Usage,
                    QStringLiteral("there is a %1vault at \"%2\" already; nothing was "
                                   "changed")
                        .arg(m_vault->isSealed() ? u"sealed "_qs : QString(), path));
    if (!m_vault->ensureFolder())
        return fail(FileError,
                    QStringLiteral("could not create the folder of \"%1\": %2")
                        .arg(path, m_vault->errorString()));
    if (const int status = lock(); status != Ok)
        return status;
    QString password;
    int status = Ok;
    if (parser.isSet(u"password-stdin"_qs)) {
        if (!Terminal::readStandardInputLine(&password))
            return fail(Usage, u"no master password on standard input"_qs);
    } else if (!readNewPassword(parser, u"master password"_qs, &password, &status)) {
        return status;
    }
    if (password.size() < 4)
        return fail(Usage, u"You must enter a password that is at least 4 characters long"_qs);
    if (const QString problem = VaultText::masterPasswordProblem(password); !problem.isEmpty())
        return fail(Usage, problem);
    // Entries under an empty first line are kept, as the window program keeps them.
    if (QFileInfo::exists(path) && !m_vault->read(&m_contents))
        return fail(FileError,
                    QStringLiteral("could not read the vault file \"%1\": %2")
                        .arg(path, m_vault->errorString()));
    if (m_vault->writeFirstPassword(password, m_contents.entries)
        != VaultSession::SaveResult::Saved)
        return fail(FileError,
                    QStringLiteral("could not write the vault file \"%1\": %2")
                        .arg(path, m_vault->errorString()));
    m_err << "Created the vault " << path << "." << Qt::endl;
    return Ok;
}

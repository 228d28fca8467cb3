/*
 * Reads the vault file as raw bytes and reports, line by line, what would load unusually: a
 * missing master password line, bytes the code page does not define, stray blank lines, records
 * without exactly two ||| separators, and a missing final empty line. A sealed file is first
 * opened with the master password, and its unsealed bytes are checked instead. Findings print on
 * standard output with 1-based line numbers, and a count goes to standard error. Any finding gives
 * the not-found status.
 */
#include "cli/commands.h"
#include "cli/companion.h"
#include "vault/cipher.h"
#include "vault/codepage1252.h"
#include "vault/sealedvault.h"
#include "vault/vault.h"
#include "vault/vaultlocation.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>

namespace CompanionCommands {

int check(Companion &companion, QCommandLineParser &parser)
{
    // Only a sealed file needs the vault opened, so an unsealed vault is checked without a
    // password.
    VaultFile vault(vaultFolder());
    QByteArray data;
    if (!QFileInfo::exists(vault.path()))
        return companion.fail(Companion::NotFound,
                              QStringLiteral("there is no vault at \"%1\"").arg(vault.path()));
    if (!vault.readBytes(&data))
        return companion.fail(Companion::FileError,
                              QStringLiteral("could not read the vault file \"%1\": %2")
                                  .arg(vault.path(), vault.errorString()));
    // A sealed vault is checked inside its seal, which only its master password opens.
    if (SealedVault::isSealed(data)) {
        if (const int status = companion.open(parser, false); status != Companion::Ok)
            return status;
        Vault &opened = companion.vault();
        if (!opened.session().unsealedBytes(&data, opened.MasterPassword()))
            return companion.fail(Companion::FileError,
                                  QStringLiteral("could not read the vault file \"%1\": %2")
                                      .arg(vault.path(), opened.errorString()));
    }
    const QList<QByteArrayView> lines = VaultFile::splitLines(data);
    int findings = 0;
    QTextStream &out = companion.out();
    const auto report = [&](qsizetype line, const QString &what) {
        out << "line " << line + 1 << ": " << what << '\n';
        ++findings;
    };
    if (lines.isEmpty() || lines.first().isEmpty())
        report(0, u"no master password: the next start asks for a new one"_qs);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Bytes and separators are checked in the line as Cipher::cipherBytes returns it, not in
        // the stored bytes.
        const QByteArray plain = Cipher::cipherBytes(lines[i]);
        for (qsizetype column = 0; column < plain.size(); ++column) {
            // Columns count bytes from 1, and the byte prints as two hex digits padded with 0. A
            // byte at index 4 therefore reports as column 5.
            if (Codepage1252::isUndefined(uchar(plain[column])))
                report(i,
                       QStringLiteral("byte %1 at column %2 is not defined in the code page")
                           .arg(uchar(plain[column]), 2, 16, QLatin1Char('0'))
                           .arg(column + 1));
        }
        // The first line is checked for undefined bytes only, never as a record.
        if (i == 0)
            continue;
        if (VaultFile::isBlankRecord(lines[i])) {
            // The empty line every save ends with is expected.
            if (!(i + 1 == lines.size() && lines[i].isEmpty()))
                report(i, u"a blank line, which is skipped"_qs);
            continue;
        }
        // Two separators give the three fields of a record. One separator reports "a record with 1
        // of its two separators", and three or more report the overflow into the location.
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
    // A save writes an empty line after the last record, so the bytes end in two CRLFs. An empty
    // file, or one that splits into a single line, is exempt.
    if (!data.isEmpty() && !data.endsWith("\r\n\r\n") && lines.size() > 1)
        report(lines.size() - 1, u"the file does not end with the empty line a save writes"_qs);
    out.flush();
    if (findings)
        companion.err() << findings << (findings == 1 ? " finding" : " findings") << " in "
                        << vault.path() << Qt::endl;
    return findings ? Companion::NotFound : Companion::Ok;
}

} // namespace CompanionCommands

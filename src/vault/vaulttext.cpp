/*
 * Checks whether text can be written into the vault's line format, returning an empty string when
 * it can and otherwise a translated sentence for the user. Every check starts from lineProblem;
 * the master-password check adds a minimum length and a ban on the sealed magic as a prefix, and
 * the entry-field check adds the separator rules. entryProblem runs the field check over the user
 * name, password and website in that order and stops at the first failure.
 */
#include "vault/vaulttext.h"

#include <QCoreApplication>

#include "vault/cipher.h"
#include "vault/codepage1252.h"
#include "vault/sealedvault.h"

#include <QList>

namespace VaultText {

namespace {

QString describeCharacter(QStringView text, qsizetype index)
{
    // toUcs4 joins a surrogate pair, so a character outside the BMP is named by one code point:
    // U+1F600, not its halves.
    const char32_t codePoint = QStringView(text).mid(index).toUcs4().value(0);
    const QString number
        = QStringLiteral("U+%1").arg(uint(codePoint), 4, 16, QLatin1Char('0')).toUpper();
    const QString glyph = QString::fromUcs4(&codePoint, 1);
    if (QChar::isPrint(codePoint))
        return QStringLiteral("\"%1\" (%2)").arg(glyph, number);
    return number;
}

} // namespace

QString lineProblem(const QString &fieldName, const QString &text)
{
    qsizetype bad = Codepage1252::firstUnencodable(text);
    // U+008D is searched for only when every character encodes, so an unencodable character later
    // in the text is still the one reported.
    if (bad < 0)
        bad = text.indexOf(QChar(0x8D));
    if (bad < 0)
        return {};
    return QStringLiteral(
               "The %1 contains the character %2, which cannot be stored in the vault file.")
        .arg(fieldName, describeCharacter(text, bad));
}

QString masterPasswordProblem(const QString &password)
{
    // size() counts UTF-16 units, so a character outside the BMP counts as two toward the minimum.
    if (password.size() < MinimumMasterPassword)
        return QCoreApplication::translate(
            "VaultText", "You must enter a password that is at least 4 characters long");
    if (QString problem
        = lineProblem(QCoreApplication::translate("VaultText", "master password"), password);
        !problem.isEmpty())
        return problem;
    // Each magic byte is deciphered through the table, giving the text whose ciphered form begins
    // exactly as a sealed file does.
    QString sealedStart;
    for (const char byte : SealedVault::Magic)
        sealedStart += QChar(Cipher::DecipherTable[uchar(byte)]);
    if (!password.startsWith(sealedStart))
        return {};
    return QCoreApplication::translate(
               "VaultText",
               "The master password cannot begin with \"%1\": a vault file that "
               "begins so would be taken for a sealed one. Please choose another.")
        .arg(sealedStart);
}

QString recordFieldProblem(const QString &fieldName, const QString &text, bool isLastField)
{
    if (QString problem = lineProblem(fieldName, text); !problem.isEmpty())
        return problem;
    if (text.contains(Separator))
        return QCoreApplication::translate(
                   "VaultText",
                   "The %1 cannot contain \"|||\": the vault file uses it to separate "
                   "the parts of an entry.")
            .arg(fieldName);
    // A user name "a|" would be written as "a||||", which reads back as "a" followed by "|||" and
    // then "|"; the last field has nothing after it on the line.
    if (!isLastField && text.endsWith(u'|'))
        return QCoreApplication::translate(
                   "VaultText",
                   "The %1 cannot end with \"|\": the vault file could not tell it apart "
                   "from the \"|||\" that follows it.")
            .arg(fieldName);
    return {};
}

// The website is the last field, so it alone may end in '|'.
QString entryProblem(const Entry &entry)
{
    QString problem = recordFieldProblem(QCoreApplication::translate("VaultText", "user name"),
                                         entry.username, false);
    if (problem.isEmpty())
        problem = recordFieldProblem(QCoreApplication::translate("VaultText", "password"),
                                     entry.password, false);
    if (problem.isEmpty())
        problem = recordFieldProblem(QCoreApplication::translate("VaultText", "website"),
                                     entry.location, true);
    return problem;
}

} // namespace VaultText

/*
 * Generates passwords and passphrases from libsodium's uniform random numbers. Characters are
 * drawn from up to four groups, each with its look-alikes removed when asked. Words come from a
 * list that is read once from a built-in Qt resource. problem() checks the options, and generate()
 * returns nothing whenever problem() finds one, so the two share the same rules. alphabet() gives
 * the joined groups.
 */
#include "vault/passwordgenerator.h"

#include <QCoreApplication>

#include "vault/codepage1252.h"

#include <QFile>
#include <QStringList>

#include <sodium.h>

// The word list is a resource of this static library: made known before it is read.
static void initWordList()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this helper stands outside
    // PasswordGenerator.
    Q_INIT_RESOURCE(wordlist);
}

namespace PasswordGenerator {

namespace {

const QString Upper = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString Lower = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
const QString Digits = QStringLiteral("0123456789");
// Plain ASCII symbols, without "|".
const QString Symbols = QStringLiteral("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{}~");
const QString LookAlikes = QStringLiteral("Il1O0o'\"`");

// The EFF's large word list (CC-BY 3.0), as Debian's diceware package ships it, built in.
const QStringList &wordList()
{
    // Built on the first call. A resource that cannot be opened gives an empty list, which
    // problem() then reports.
    static const QStringList words = [] {
        initWordList();
        QStringList list;
        QFile file(QStringLiteral(":/words/eff_large_wordlist.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return list;
        for (const QByteArray &line : file.readAll().split('\n')) {
            // The few words with a hyphen are left out: a phrase reads as its words either way.
            const QByteArray word = line.mid(line.indexOf('\t') + 1).trimmed();
            if (!word.isEmpty() && !word.contains('-'))
                list.append(QString::fromLatin1(word));
        }
        return list;
    }();
    return words;
}

quint32 uniform(qsizetype bound)
{
    // randombytes_uniform returns a value from 0 to bound - 1 without modulo bias; here the bound
    // is always a list's or string's size.
    return randombytes_uniform(quint32(bound));
}

QString without(QString characters, const QString &left)
{
    for (const QChar c : left)
        characters.remove(c);
    return characters;
}

QStringList groups(const Options &options)
{
    QStringList chosen;
    // The order of the groups decides which ones get a place first. Since ShortestLength is 4 and
    // there are at most four groups, every chosen group fits.
    const std::pair<bool, const QString &> all[] = { { options.upper, Upper },
                                                     { options.lower, Lower },
                                                     { options.digits, Digits },
                                                     { options.symbols, Symbols } };
    for (const auto &[wanted, characters] : all) {
        if (wanted)
            chosen.append(options.avoidLookAlikes ? without(characters, LookAlikes) : characters);
    }
    return chosen;
}

} // namespace

QString alphabet(const Options &options)
{
    return groups(options).join(QString());
}

int wordCount()
{
    return int(wordList().size());
}

QString problem(const Options &options)
{
    if (options.words > 0) {
        // Word-count limits are checked first, and a separator is only looked at for passphrases.
        if (options.words < FewestWords || options.words > MostWords)
            return QCoreApplication::translate("PasswordGenerator",
                                               "a passphrase has %1 to %2 words")
                .arg(FewestWords)
                .arg(MostWords);
        // The separator becomes part of the stored password, so it must pass the same rules: no
        // bar, and only encodable characters.
        if (options.separator.contains(u'|')
            || Codepage1252::firstUnencodable(options.separator) >= 0)
            return QCoreApplication::translate(
                "PasswordGenerator",
                "the separator cannot hold \"|\" or characters the vault cannot "
                "store");
        if (wordList().isEmpty())
            return QCoreApplication::translate("PasswordGenerator", "the word list is missing");
        return {};
    }
    if (options.length < ShortestLength || options.length > LongestLength)
        return QCoreApplication::translate("PasswordGenerator",
                                           "a password has %1 to %2 characters")
            .arg(ShortestLength)
            .arg(LongestLength);
    if (groups(options).isEmpty())
        return QCoreApplication::translate("PasswordGenerator",
                                           "choose at least one kind of character");
    return {};
}

QString generate(const Options &options)
{
    // Runs the same checks as problem(), so an invalid request gives an empty string rather than a
    // partial password.
    if (!problem(options).isEmpty())
        return {};
    if (options.words > 0) {
        const QStringList &words = wordList();
        QStringList drawn;
        for (int i = 0; i < options.words; ++i)
            drawn.append(words[uniform(words.size())]);
        return drawn.join(options.separator);
    }
    const QStringList chosen = groups(options);
    const QString all = chosen.join(QString());
    // Left uninitialised because every position is written below before the string is returned.
    QString password(options.length, Qt::Uninitialized);
    // One of each group first (as far as the length goes), the rest from all of them, then the
    // places shuffled, so that where a group's character stands says nothing.
    qsizetype at = 0;
    // For example, length 20 with all four groups: places 0 to 3 get one upper, one lower, one
    // digit and one symbol, and places 4 to 19 are drawn from the whole alphabet.
    for (const QString &group : chosen) {
        if (at < password.size())
            password[at++] = group[uniform(group.size())];
    }
    for (; at < password.size(); ++at)
        password[at] = all[uniform(all.size())];
    // Fisher–Yates shuffle: place i swaps with a uniform pick from 0 to i, so each order is
    // equally likely.
    for (qsizetype i = password.size() - 1; i > 0; --i)
        std::swap(password[i], password[uniform(i + 1)]);
    return password;
}

} // namespace PasswordGenerator

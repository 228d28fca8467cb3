/*
 * Tests the password generator by drawing thousands of passwords under randomly chosen options and
 * checking that each fits them and that the vault stores it and gives it back unchanged. It also
 * counts characters over many long draws to see each arrives near its even share, and checks
 * passphrases for word count, variety and separators, and that options the vault cannot carry are
 * refused.
 */
#include "vault/codepage1252.h"
#include "vault/entrystore.h"
#include "vault/passwordgenerator.h"
#include "vault/vaulttext.h"

#include <QRandomGenerator>
#include <QTest>

#include <map>

using PasswordGenerator::Options;

// The generator over many draws: what it makes fits the vault and the options, and its
// characters come evenly.
class tst_PasswordGenerator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyDrawFitsItsOptions();
    void charactersComeEvenly();
    void passphrases();
};

void tst_PasswordGenerator::everyDrawFitsItsOptions()
{
    // The seed fixes only the options drawn here, so the same 4000 option sets come every run; it
    // does not fix what generate makes from them.
    QRandomGenerator settings(7);
    // The four groups the options name, used to tell which of them a password draws from.
    const QString groups[] = { u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"_qs, u"abcdefghijklmnopqrstuvwxyz"_qs,
                               u"0123456789"_qs, u"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{}~"_qs };
    for (int draw = 0; draw < 4000; ++draw) {
        Options options;
        // Lengths from the shortest allowed up to 128, as bounded leaves out its upper end.
        options.length = int(settings.bounded(PasswordGenerator::ShortestLength, 129));
        options.upper = settings.bounded(2);
        options.lower = settings.bounded(2);
        options.digits = settings.bounded(2);
        options.symbols = settings.bounded(2);
        options.avoidLookAlikes = settings.bounded(2);
        const QString password = PasswordGenerator::generate(options);
        // With no group chosen the generator must give an empty string, and every later check is
        // skipped for that draw.
        const bool none = !options.upper && !options.lower && !options.digits && !options.symbols;
        QCOMPARE(password.isEmpty(), none);
        if (none)
            continue;
        QCOMPARE(password.size(), options.length);
        const bool chosen[] = { options.upper, options.lower, options.digits, options.symbols };
        for (int group = 0; group < 4; ++group) {
            // present must equal chosen both ways: each chosen group shows up, and an unchosen one
            // never does.
            const bool present = std::any_of(password.begin(), password.end(),
                                             [&](QChar c) { return groups[group].contains(c); });
            // Every group chosen is there (the length always allows one of each).
            QCOMPARE(present, chosen[group]);
        }
        if (options.avoidLookAlikes)
            QVERIFY(std::none_of(password.begin(), password.end(),
                                 [](QChar c) { return u"Il1O0o'\"`"_qs.contains(c); }));
        // Text the vault stores, and gives back byte for byte.
        QVERIFY(!password.contains(u'|'));
        // -1 means every character has a byte in the code page.
        QCOMPARE(Codepage1252::firstUnencodable(password), -1);
        QVERIFY(VaultText::masterPasswordProblem(password).isEmpty() || password.size() < 4);
        const Entry entry { u"user"_qs, password, u"place"_qs };
        // Saved under a first line of "m" and read back, the one entry must come out equal in
        // every field.
        const QByteArray file = EntryStore::fromEntries({ entry }).serialize(u"m"_qs);
        QCOMPARE(EntryStore::fromFile(file).entry(0), entry);
    }
}

void tst_PasswordGenerator::charactersComeEvenly()
{
    // 200,000 characters over 90 or so: each within a fifth of its share.
    Options options;
    options.length = 1000;
    const QString alphabet = PasswordGenerator::alphabet(options);
    std::map<QChar, int> counts;
    for (int draw = 0; draw < 200; ++draw) {
        for (const QChar c : PasswordGenerator::generate(options))
            ++counts[c];
    }
    // 200 draws of 1000 make 200,000 characters; over 90 characters that is about 2,222 each, so a
    // count must fall between about 1,778 and 2,667.
    const double share = 200000.0 / double(alphabet.size());
    // As many distinct characters appear as the alphabet holds.
    QCOMPARE(qsizetype(counts.size()), alphabet.size());
    for (const auto &[character, count] : counts)
        QVERIFY2(count > share * 0.8 && count < share * 1.2, qPrintable(QString(character)));
}

void tst_PasswordGenerator::passphrases()
{
    QVERIFY(PasswordGenerator::wordCount() >= 7700);
    Options options;
    // Six words, so with the default separator a passphrase splits on the hyphen into exactly six
    // non-empty parts.
    options.words = 6;
    QSet<QString> seen;
    for (int draw = 0; draw < 200; ++draw) {
        const QString phrase = PasswordGenerator::generate(options);
        const QStringList words = phrase.split(u'-');
        QCOMPARE(words.size(), 6);
        for (const QString &word : words) {
            QVERIFY(!word.isEmpty());
            seen.insert(word);
        }
    }
    // Repeats are expected among 1,200 picks, but more than 900 distinct words shows the picks
    // spread over the list.
    QVERIFY(seen.size() > 900); // 1,200 draws from 7,776 words
    options.separator = u" "_qs;
    // Six words joined by a blank hold five blanks, so no word holds one.
    QCOMPARE(PasswordGenerator::generate(options).count(u' '), 5);
    // What the vault cannot carry is refused, and nothing is made.
    for (const QString &separator : { u"|"_qs, u"a|b"_qs, u"\u4e2d"_qs }) {
        // A bar, a separator holding one, and a character outside the code page: each must give a
        // problem and an empty result.
        options.separator = separator;
        QVERIFY(!PasswordGenerator::problem(options).isEmpty());
        QVERIFY(PasswordGenerator::generate(options).isEmpty());
    }
    options.separator = u"-"_qs;
    // Three words with a separator that is accepted is still refused, so the refusal here comes
    // from the count alone.
    options.words = 3;
    QVERIFY(!PasswordGenerator::problem(options).isEmpty());
}

QTEST_APPLESS_MAIN(tst_PasswordGenerator)
#include "tst_passwordgenerator.moc"

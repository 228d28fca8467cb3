#pragma once

#include <QString>

// Passwords and passphrases drawn from libsodium's secure random source (randombytes_uniform),
// only ever of text the vault can carry: characters of the Windows-1252 code page, never "|" (so
// a result can neither hold the vault's separator nor end in a bar).
namespace PasswordGenerator {

struct Options
{
    int length = 20;
    bool upper = true;
    bool lower = true;
    bool digits = true;
    bool symbols = true;
    // Leaves out characters easily taken for one another: I l 1 O 0 o, and the quotes.
    bool avoidLookAlikes = false;
    // Above 0: a passphrase of that many words, joined by the separator, instead of characters.
    int words = 0;
    QString separator = QStringLiteral("-");
};

inline constexpr int ShortestLength = 4;
inline constexpr int LongestLength = 1024;
inline constexpr int FewestWords = 4;
inline constexpr int MostWords = 12;

// Why the options cannot give a password (no group of characters chosen, a separator the vault
// cannot carry), or empty.
QString problem(const Options &options);
// A password of the length asked for, with at least one character of every group chosen (when
// the length allows), or a passphrase. Empty when problem() says why not.
QString generate(const Options &options);
// The characters a password may be drawn from under the options.
QString alphabet(const Options &options);
// The number of words a passphrase is drawn from.
int wordCount();

} // namespace PasswordGenerator

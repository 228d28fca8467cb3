#pragma once

#include <QString>
#include <QStringList>

// How hard a password is to guess, as zxcvbn estimates it (the C port Debian ships as
// libzxcvbn): the estimated guesses and one of five words for them.
namespace PasswordStrength {

enum class Level { VeryWeak, Weak, Fair, Strong, VeryStrong };

struct Estimate
{
    // The estimated guesses, as a power of ten.
    double log10Guesses = 0;
    Level level = Level::VeryWeak;
};

// Words of the user's own (a user name, a location) count as guessable as dictionary words.
Estimate estimate(const QString &password, const QStringList &userWords = {});
// "very weak", "weak", "fair", "strong", "very strong".
QString word(Level level);
// "about 10^12 guesses".
QString guessesText(const Estimate &estimate);

} // namespace PasswordStrength

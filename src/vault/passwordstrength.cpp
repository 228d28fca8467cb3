#include "vault/passwordstrength.h"
#include "vault/systemlibrary.h"
#include "vault/wipe.h"

#include <QCoreApplication>

#include <sodium.h>
#include <zxcvbn.h>

#include <cmath>
#include <mutex>
#include <vector>

namespace PasswordStrength {

namespace {

// zxcvbn's own score bands, by guesses: below 10^3, 10^6, 10^8 and 10^10.
Level levelOf(double log10Guesses)
{
    if (log10Guesses < 3)
        return Level::VeryWeak;
    if (log10Guesses < 6)
        return Level::Weak;
    if (log10Guesses < 8)
        return Level::Fair;
    if (log10Guesses < 10)
        return Level::Strong;
    return Level::VeryStrong;
}

// zxcvbn's entropy in bits, the base-2 logarithm of its estimated guesses; its library is opened
// at the first estimate. Should it be missing, every character counts as one of the 95 printable
// ones, as a search of every string of the length would.
double entropyBits(const QString &password, const char *typed, const char **dictionary)
{
    static SystemLibrary library(CORVELLE_ZXCVBN_LIBRARY);
    static const auto match = SYSTEM_FUNCTION(library, ZxcvbnMatch);
    if (match)
        return match(typed, dictionary, nullptr);
    static std::once_flag told;
    std::call_once(told, [] {
        qWarning("corvelle: password strength is a rough count without zxcvbn: %s",
                 qPrintable(library.problem()));
    });
    return double(password.size()) * std::log2(95.0);
}

} // namespace

Estimate estimate(const QString &password, const QStringList &userWords)
{
    QByteArray typed = password.toUtf8();
    std::vector<QByteArray> words;
    for (const QString &userWord : userWords) {
        if (!userWord.isEmpty())
            words.push_back(userWord.toUtf8());
    }
    std::vector<const char *> dictionary;
    for (const QByteArray &userWord : words)
        dictionary.push_back(userWord.constData());
    dictionary.push_back(nullptr);
    const double bits
        = password.isEmpty() ? 0 : entropyBits(password, typed.constData(), dictionary.data());
    wipe(typed);
    for (QByteArray &userWord : words)
        wipe(userWord);
    Estimate result;
    result.log10Guesses = bits * std::log10(2.0);
    result.level = levelOf(result.log10Guesses);
    return result;
}

QString word(Level level)
{
    switch (level) {
    case Level::VeryWeak:
        return QCoreApplication::translate("PasswordStrength", "very weak");
    case Level::Weak:
        return QCoreApplication::translate("PasswordStrength", "weak");
    case Level::Fair:
        return QCoreApplication::translate("PasswordStrength", "fair");
    case Level::Strong:
        return QCoreApplication::translate("PasswordStrength", "strong");
    case Level::VeryStrong:
        break;
    }
    return QCoreApplication::translate("PasswordStrength", "very strong");
}

QString guessesText(const Estimate &estimate)
{
    return QCoreApplication::translate("PasswordStrength", "about 10^%1 guesses")
        .arg(qRound(estimate.log10Guesses));
}

} // namespace PasswordStrength

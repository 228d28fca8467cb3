/*
 * Builds a password of options.length characters, each drawn uniformly by the system random source
 * from 52 letters, plus 10 digits and 31 symbols when those are on (93 in all).
 */
#include "cli/passwordgenerator.h"

#include <QRandomGenerator>

namespace PasswordGenerator {

QString generate(const Options &options)
{
    QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    if (options.digits)
        alphabet += QStringLiteral("0123456789");
    if (options.symbols)
        alphabet += QStringLiteral("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{}~");
    QRandomGenerator *random = QRandomGenerator::system();
    QString password(options.length, Qt::Uninitialized);
    for (QChar &character : password)
        character = alphabet[int(random->bounded(uint(alphabet.size())))];
    return password;
}

} // namespace PasswordGenerator

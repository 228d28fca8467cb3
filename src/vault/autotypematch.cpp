#include "vault/autotypematch.h"

#include "vault/websitematch.h"

#include <QUrl>

#include <algorithm>

namespace AutoTypeMatch {

QStringList titleNeedles(const QString &location, const PublicSuffixList &suffixes)
{
    const QString trimmed = location.trimmed();
    if (const std::optional<WebAddress> address = WebAddress::fromLocation(trimmed, suffixes)) {
        // An internationalised name, in its own letters (as browsers show it) and in ASCII.
        const QString unicode = QUrl::fromAce(address->host, QUrl::IgnoreIDNWhitelist);
        QStringList needles { address->shownHost(), QString::fromLatin1(address->host) };
        if (!unicode.isEmpty())
            needles << unicode;
        needles.removeDuplicates();
        return needles;
    }
    return trimmed.isEmpty() ? QStringList() : QStringList { trimmed };
}

QList<int> rowsForTitle(const QList<Entry> &entries, const QString &title,
                        const PublicSuffixList &suffixes)
{
    QList<int> rows;
    if (title.isEmpty())
        return rows;
    for (qsizetype row = 0; row < entries.size(); ++row) {
        const QStringList needles = titleNeedles(entries[row].location, suffixes);
        if (std::any_of(needles.begin(), needles.end(), [&](const QString &needle) {
                return title.contains(needle, Qt::CaseInsensitive);
            }))
            rows.append(int(row));
    }
    return rows;
}

QList<quint32> keysymsOf(const QString &text)
{
    QList<quint32> keysyms;
    for (const char32_t character : text.toUcs4()) {
        if ((character >= 0x20 && character <= 0x7e) || (character >= 0xa0 && character <= 0xff))
            keysyms.append(quint32(character));
        else if (character == u'\t')
            keysyms.append(Tab);
        else
            keysyms.append(0x01000000u + quint32(character));
    }
    return keysyms;
}

QList<quint32> loginKeys(const Entry &entry)
{
    return keysymsOf(entry.username) + QList<quint32> { Tab } + keysymsOf(entry.password)
        + QList<quint32> { Return };
}

QString textOf(const QList<quint32> &keysyms)
{
    QString text;
    for (const quint32 keysym : keysyms) {
        char32_t character = 0;
        if (keysym == Tab)
            character = u'\t';
        else if (keysym == Return)
            character = u'\n';
        else if (keysym >= 0x01000000u)
            character = char32_t(keysym - 0x01000000u);
        else if (keysym == 0x20ac) // EuroSign, as some keyboards name it
            character = 0x20ac;
        else if (keysym <= 0xff)
            character = char32_t(keysym);
        else
            continue;
        text += QString::fromUcs4(&character, 1);
    }
    return text;
}

} // namespace AutoTypeMatch

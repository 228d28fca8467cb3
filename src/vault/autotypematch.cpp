#include "vault/autotypematch.h"

#include "vault/codepage1252.h"
#include "vault/entrystore.h"
#include "vault/websitematch.h"

#include <QUrl>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <unordered_set>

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

namespace {

bool fits(const QString &location, const QString &title, const PublicSuffixList &suffixes)
{
    const QStringList needles = titleNeedles(location, suffixes);
    return std::any_of(needles.begin(), needles.end(), [&](const QString &needle) {
        return title.contains(needle, Qt::CaseInsensitive);
    });
}

// Text folded for comparing without regard to letter case, one byte to a character: a
// character of Windows-1252 in lower case as Latin-1, when it is one; any other character as a
// byte of its own that stands for "some other character" (so two such never decide a mismatch).
constexpr char Other = '\x01';

char foldedCharacter(char16_t character)
{
    const char16_t lower = QChar::toLower(character);
    return lower > 0 && lower <= 0xff ? char(lower) : Other;
}

// A code-page byte folded so.
const std::array<char, 256> &foldedBytes()
{
    static const std::array<char, 256> table = [] {
        std::array<char, 256> folded {};
        for (int byte = 0; byte < 256; ++byte) {
            const QString character = Codepage1252::decode(QByteArray(1, char(byte)));
            folded[size_t(byte)]
                = character.size() == 1 ? foldedCharacter(character[0].unicode()) : Other;
        }
        return folded;
    }();
    return table;
}

// Every piece of a title, folded, so that whether the title holds a text is one lookup.
class TitlePieces
{
public:
    explicit TitlePieces(const QString &title)
    {
        // Far longer than a window's title is; the rest is not looked into.
        const QString head = title.left(512);
        m_folded.reserve(size_t(head.size()));
        for (const QChar c : head)
            m_folded.push_back(foldedCharacter(c.unicode()));
        const std::string_view folded(m_folded);
        for (size_t start = 0; start < folded.size(); ++start) {
            for (size_t length = 1; start + length <= folded.size() && length <= 253; ++length)
                m_pieces.insert(folded.substr(start, length));
        }
        m_hasAsciiNames = folded.find("xn--") != std::string_view::npos;
    }
    bool holds(std::string_view folded) const
    {
        if (folded.find(Other) == std::string_view::npos)
            return m_pieces.contains(folded);
        // A character beyond the folding: any character may stand there.
        return true;
    }
    // Whether the title holds an internationalised name in its ASCII form.
    bool hasAsciiNames() const { return m_hasAsciiNames; }

private:
    std::string m_folded;
    std::unordered_set<std::string_view> m_pieces;
    bool m_hasAsciiNames = false;
};

// Whether the location might fit the title, from its bytes alone: its text, or its host as
// written (after a scheme and a user, before a port or path), is a piece of the title. An
// internationalised name is compared in full whenever either side writes one in ASCII.
bool mightFit(QByteArrayView location, const TitlePieces &title, std::string &buffer)
{
    const std::array<char, 256> &fold = foldedBytes();
    buffer.clear();
    for (const char c : location)
        buffer.push_back(fold[uchar(c)]);
    std::string_view text(buffer);
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty())
        return false;
    if (title.holds(text))
        return true;
    std::string_view host = text;
    if (const size_t scheme = host.find("://"); scheme != std::string_view::npos)
        host.remove_prefix(scheme + 3);
    host = host.substr(0, std::min({ host.find('/'), host.find('?'), host.find('#') }));
    if (const size_t user = host.rfind('@'); user != std::string_view::npos)
        host.remove_prefix(user + 1);
    if (const size_t port = host.rfind(':'); port != std::string_view::npos)
        host = host.substr(0, port);
    if (host.empty())
        return false;
    return host.find("xn--") != std::string_view::npos || title.hasAsciiNames()
        || title.holds(host);
}

} // namespace

QList<int> rowsForTitle(const EntryStore &store, const QString &title,
                        const PublicSuffixList &suffixes)
{
    QList<int> rows;
    if (title.isEmpty())
        return rows;
    const TitlePieces pieces(title);
    std::string buffer;
    for (qsizetype row = 0; row < store.count(); ++row) {
        if (mightFit(store.bytes(row, 2), pieces, buffer)
            && fits(store.text(row, 2), title, suffixes))
            rows.append(int(row));
    }
    return rows;
}

QList<int> rowsForTitle(const QList<Entry> &entries, const QString &title,
                        const PublicSuffixList &suffixes)
{
    QList<int> rows;
    if (title.isEmpty())
        return rows;
    for (qsizetype row = 0; row < entries.size(); ++row) {
        if (fits(entries[row].location, title, suffixes))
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

#include "vault/foldedsearch.h"

#include "vault/codepage1252.h"

#include <array>

namespace {

// Each code-page byte's character, case-folded.
const std::array<char16_t, 256> &foldedBytes()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> folded {};
        for (int byte = 0; byte < 256; ++byte)
            folded[size_t(byte)] = FoldedSearch::folded(Codepage1252::toUnicodeValue(uchar(byte)));
        return folded;
    }();
    return table;
}

template <typename Text, typename Fold>
bool holds(const Text &text, const std::vector<char16_t> &needle, Fold fold)
{
    if (needle.empty())
        return true;
    const qsizetype size = qsizetype(needle.size());
    for (qsizetype i = 0; i + size <= text.size(); ++i) {
        if (fold(text[i]) != needle[0])
            continue;
        qsizetype j = 1;
        while (j < size && fold(text[i + j]) == needle[size_t(j)])
            ++j;
        if (j == size)
            return true;
    }
    return false;
}

} // namespace

char16_t FoldedSearch::folded(char16_t character)
{
    if (character < 0x80)
        return character >= u'A' && character <= u'Z' ? char16_t(character + 32) : character;
    return QChar::toCaseFolded(character);
}

FoldedSearch::FoldedSearch(QStringView needle)
{
    m_needle.reserve(size_t(needle.size()));
    for (const QChar character : needle)
        m_needle.push_back(folded(character.unicode()));
}

bool FoldedSearch::isIn(QByteArrayView bytes) const
{
    const std::array<char16_t, 256> &table = foldedBytes();
    return holds(bytes, m_needle, [&table](char byte) { return table[uchar(byte)]; });
}

bool FoldedSearch::isIn(QStringView text) const
{
    return holds(text, m_needle, [](QChar character) { return folded(character.unicode()); });
}

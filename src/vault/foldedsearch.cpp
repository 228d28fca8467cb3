/*
 * Folds characters for a search that ignores letter case, and accents when asked, and runs that
 * search over either code-page bytes or strings. The needle is folded once, when the search is
 * made. Bytes are folded through one of two 256-entry tables, built on first use from the code
 * page and folded(). Both isIn overloads then run the same matching loop, so a text gives the same
 * answer as bytes or as a string.
 */
#include "vault/foldedsearch.h"

#include "vault/codepage1252.h"

#include <array>

namespace {

using Table = std::array<char16_t, 256>;

Table tableFor(FoldedSearch::Folding folding)
{
    Table folded {};
    // Entry b is the folded form of code-page byte b's Unicode character, for every value from 0
    // to 255.
    for (int byte = 0; byte < 256; ++byte)
        folded[size_t(byte)]
            = FoldedSearch::folded(Codepage1252::toUnicodeValue(uchar(byte)), folding);
    return folded;
}

// Each code-page byte's character, folded.
const Table &foldedBytes(FoldedSearch::Folding folding)
{
    // Function-local statics: each table is built once, on the first search that needs it, and
    // kept for the life of the program.
    static const Table caseOnly = tableFor(FoldedSearch::Folding::Case);
    static const Table accentsToo = tableFor(FoldedSearch::Folding::CaseAndAccents);
    return folding == FoldedSearch::Folding::Case ? caseOnly : accentsToo;
}

template <typename Text, typename Fold>
bool holds(const Text &text, const std::vector<char16_t> &needle, Fold fold)
{
    if (needle.empty())
        return true;
    const qsizetype size = qsizetype(needle.size());
    // Plain scan over each start at which the whole needle still fits: a text of 5 and a needle of
    // 3 try i = 0, 1 and 2. A text shorter than the needle gives false.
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

char16_t FoldedSearch::folded(char16_t character, Folding folding)
{
    // ASCII is folded by hand: only A to Z change, 32 higher, so 'A' (0x41) becomes 'a' (0x61).
    // Every other character goes through Unicode.
    if (character < 0x80)
        return character >= u'A' && character <= u'Z' ? char16_t(character + 32) : character;
    // An accented letter as its base letter: the first of its canonical decomposition.
    if (folding == Folding::CaseAndAccents) {
        const QChar letter(character);
        // Only canonical decompositions count: é decomposes to e and a combining acute accent, so
        // it is searched as e. Compatibility decompositions leave the character as it is.
        if (letter.decompositionTag() == QChar::Canonical) {
            const QString parts = letter.decomposition();
            if (!parts.isEmpty())
                character = parts.front().unicode();
        }
    }
    // Case folding comes after the accent step, so with accents É becomes E and then e.
    return QChar::toCaseFolded(character);
}

FoldedSearch::FoldedSearch(QStringView needle, Folding folding)
    : m_folding(folding)
{
    m_needle.reserve(size_t(needle.size()));
    for (const QChar character : needle)
        m_needle.push_back(folded(character.unicode(), folding));
}

bool FoldedSearch::isIn(QByteArrayView bytes) const
{
    const Table &table = foldedBytes(m_folding);
    return holds(bytes, m_needle, [&table](char byte) { return table[uchar(byte)]; });
}

bool FoldedSearch::isIn(QStringView text) const
{
    return holds(text, m_needle, [folding = m_folding](QChar character) {
        return folded(character.unicode(), folding);
    });
}

#pragma once

#include <QByteArrayView>
#include <QString>

#include <vector>

// Looks for a text in the store's code-page bytes, ignoring letter case (and accents, when asked),
// without making strings: each byte is folded through a table built once from the code page and
// Unicode's case folding and decompositions, so that the result is the one a search over the
// decoded strings gives.
class FoldedSearch
{
public:
    enum class Folding { Case, CaseAndAccents };

    explicit FoldedSearch(QStringView needle, Folding folding = Folding::Case);

    // Whether the code-page bytes hold the needle; an empty needle is in everything.
    bool isIn(QByteArrayView bytes) const;
    // The same over a string, for texts that are not in the store.
    bool isIn(QStringView text) const;

    static char16_t folded(char16_t character, Folding folding = Folding::Case);

private:
    std::vector<char16_t> m_needle;
    Folding m_folding;
};

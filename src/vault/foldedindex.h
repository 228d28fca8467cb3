#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <cstdint>
#include <vector>

class EntryStore;

// The entries' user names and locations, and apart from them their passwords, each byte folded
// as FoldedSearch folds it (letter case and accents), in guarded memory of their own: finding a
// text is then one pass over plain bytes, sixteen at a time. The index is made for one version of
// the store and is wiped with its memory when it goes; a changed store needs a new one.
class FoldedIndex
{
public:
    FoldedIndex() = default;
    explicit FoldedIndex(const EntryStore &store);
    ~FoldedIndex();
    FoldedIndex(FoldedIndex &&other) noexcept;
    FoldedIndex &operator=(FoldedIndex &&other) noexcept;
    FoldedIndex(const FoldedIndex &) = delete;
    FoldedIndex &operator=(const FoldedIndex &) = delete;

    qsizetype count() const { return qsizetype(m_names.size()) - 1; }
    // The folded user names and locations of every row, each followed by a zero byte, for a look
    // from outside.
    QByteArrayView names() const
    {
        return m_names.empty() ? QByteArrayView() : QByteArrayView(m_bytes, m_names.back());
    }

    // The rows whose user name or location (or password, with passwords) holds the text, in
    // order; an empty text is in every row.
    std::vector<int> rowsHolding(QStringView text, bool passwords) const;
    // The same among the given rows only (in order): what is left of them when a text grows.
    std::vector<int> rowsHolding(QStringView text, bool passwords,
                                 const std::vector<int> &among) const;

private:
    void release();

    char *m_bytes = nullptr;
    size_t m_capacity = 0;
    // Where each row's folded "name\0location\0" begins, and its "password\0" in the second part;
    // one more than there are rows, for the end of the last.
    std::vector<uint32_t> m_names;
    std::vector<uint32_t> m_passwords;
};

/*
 * Builds, from an EntryStore, a folded copy of every record's fields in guarded memory, and
 * searches it for text folded by case and accents. Each code-page byte is mapped to the first byte
 * whose character folds the same, so a plain substring match on mapped bytes is a folded match.
 * The buffer holds, row by row, username then location, each ended by a zero byte, then all the
 * passwords likewise. m_names and m_passwords give each row's start within its part, plus one
 * closing offset. Searches return ascending row numbers; with passwords, the rows found in both
 * parts are merged.
 */
#include "vault/foldedindex.h"

#include "vault/codepage1252.h"
#include "vault/entrystore.h"
#include "vault/foldedsearch.h"
#include "vault/guardedmemory.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <numeric>
#include <optional>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr auto Folding = FoldedSearch::Folding::CaseAndAccents;

// Each code-page byte as the first byte whose character folds to the same: two bytes are then
// equal after folding exactly when their characters are.
struct ByteFolding
{
    std::array<uchar, 256> byte {};
    std::array<char16_t, 256> character {};
};

const ByteFolding &byteFolding()
{
    // A function-local static: built once, on first use.
    static const ByteFolding folding = [] {
        ByteFolding made;
        for (int byte = 0; byte < 256; ++byte) {
            made.character[size_t(byte)]
                = FoldedSearch::folded(Codepage1252::toUnicodeValue(uchar(byte)), Folding);
            // The lowest byte with the same folded character, so if 'A' and 'a' fold alike both
            // map to 0x41; a byte with no earlier match maps to itself.
            int first = 0;
            while (made.character[size_t(first)] != made.character[size_t(byte)])
                ++first;
            made.byte[size_t(byte)] = uchar(first);
        }
        return made;
    }();
    return folding;
}

// The text as folded bytes, or nothing when one of its characters folds to one no code-page byte
// folds to: then no entry can hold it.
std::optional<std::vector<uchar>> foldedNeedle(QStringView text)
{
    const ByteFolding &folding = byteFolding();
    std::vector<uchar> needle;
    needle.reserve(size_t(text.size()));
    // Each UTF-16 unit is looked up among the 256 folded characters; empty text gives an empty
    // needle, which callers take as matching every row.
    for (const QChar character : text) {
        const char16_t folded = FoldedSearch::folded(character.unicode(), Folding);
        size_t byte = 0;
        while (byte < 256 && folding.character[byte] != folded)
            ++byte;
        if (byte == 256)
            return std::nullopt;
        needle.push_back(folding.byte[byte]);
    }
    return needle;
}

// The first place in [from, end) that holds the needle (of two bytes or more), or null. Sixteen
// places are tried at once by the needle's first and last bytes; only where both fit are the
// bytes between compared.
const uchar *find(const uchar *from, const uchar *end, const std::vector<uchar> &needle)
{
    const size_t length = needle.size();
    // Shorter than the needle: no place can hold it.
    if (size_t(end - from) < length)
        return nullptr;
    const uchar *last = end - length; // the last place the needle can begin
    const uchar first = needle.front();
    const uchar final = needle.back();
    const uchar *p = from;
#if defined(__SSE2__)
    const __m128i firsts = _mm_set1_epi8(char(first));
    const __m128i finals = _mm_set1_epi8(char(final));
    // Only blocks whose sixteen places all lie at or before last are tried, which keeps the second
    // load, reaching p + length + 14, inside end.
    for (; p + 16 <= last + 1; p += 16) {
        const __m128i begins = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + length - 1));
        unsigned mask = unsigned(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(begins, firsts), _mm_cmpeq_epi8(ends, finals))));
        // Bit i marks place p + i; clearing the lowest bit each time tries places in order, so the
        // earliest match is returned. length - 2 needs length of at least two, which findIn()
        // ensures.
        for (; mask; mask &= mask - 1) {
            const uchar *at = p + std::countr_zero(mask);
            if (std::memcmp(at + 1, needle.data() + 1, length - 2) == 0)
                return at;
        }
    }
#endif
    // The places left after the last whole block, one by one.
    for (; p <= last; ++p) {
        if (*p == first && p[length - 1] == final
            && std::memcmp(p + 1, needle.data() + 1, length - 2) == 0)
            return p;
    }
    return nullptr;
}

const uchar *findIn(const uchar *from, const uchar *end, const std::vector<uchar> &needle)
{
    // A one-byte needle has no distinct first and last byte to test, so memchr does it.
    if (needle.size() == 1)
        return static_cast<const uchar *>(std::memchr(from, needle.front(), size_t(end - from)));
    return find(from, end, needle);
}

// Appends the rows from first up to last (not included) of a part whose bytes hold the needle:
// one pass over their bytes, going on after a find at the next row's start.
void appendRowsOf(const uchar *bytes, const std::vector<uint32_t> &starts,
                  const std::vector<uchar> &needle, size_t first, size_t last,
                  std::vector<int> *rows)
{
    // starts must hold last + 1 entries, its last one being the end of row last - 1.
    const uchar *end = bytes + starts[last];
    const uchar *p = bytes + starts[first];
    size_t row = first;
    // Each find adds its row once, then the search goes on from the next row's start, so rows come
    // out ascending and unrepeated.
    while (const uchar *found = findIn(p, end, needle)) {
        const auto offset = uint32_t(found - bytes);
        // The row a find is in lies after the last one's; most are near, a few far.
        while (starts[row + 1] <= offset) {
            const size_t far = row + 64;
            // When even the row 64 ahead begins before the find, a binary search from there is
            // cheaper. For starts 0, 10, 20, … and offset 1005 from row 0: starts[65] = 650 fits,
            // upper_bound stops at starts[101] = 1010, so row is 100.
            if (far < last && starts[far + 1] <= offset)
                row = size_t(std::upper_bound(starts.begin() + qsizetype(far),
                                              starts.begin() + qsizetype(last) + 1, offset)
                             - starts.begin())
                    - 1;
            else
                ++row;
        }
        rows->push_back(int(row));
        // At the last row this is end, where findIn() finds nothing.
        p = bytes + starts[row + 1];
    }
}

// The same for the runs of consecutive rows among the given ones.
std::vector<int> rowsAmong(const uchar *bytes, const std::vector<uint32_t> &starts,
                           const std::vector<uchar> &needle, const std::vector<int> &among)
{
    std::vector<int> rows;
    // among must be ascending: each run of consecutive rows, such as 3, 4, 5 of {3, 4, 5, 9}, is
    // searched in one pass, and merged() needs sorted input.
    for (size_t i = 0; i < among.size();) {
        size_t next = i + 1;
        while (next < among.size() && among[next] == among[next - 1] + 1)
            ++next;
        appendRowsOf(bytes, starts, needle, size_t(among[i]), size_t(among[next - 1]) + 1, &rows);
        i = next;
    }
    return rows;
}

std::vector<int> merged(const std::vector<int> &some, const std::vector<int> &others)
{
    std::vector<int> rows;
    rows.reserve(some.size() + others.size());
    // Both lists are ascending, so a row found in both appears once.
    std::set_union(some.begin(), some.end(), others.begin(), others.end(),
                   std::back_inserter(rows));
    return rows;
}

} // namespace

FoldedIndex::FoldedIndex(const EntryStore &store)
{
    const qsizetype count = store.count();
    size_t names = 0;
    size_t passwords = 0;
    // First pass sizes the two parts: each name field and each password gets one terminating zero.
    for (qsizetype row = 0; row < count; ++row) {
        names += size_t(store.bytes(row, EntryStore::Username).size()
                        + store.bytes(row, EntryStore::Location).size() + 2);
        passwords += size_t(store.bytes(row, EntryStore::Password).size() + 1);
    }
    // At least one byte, even for an empty store.
    m_capacity = std::max(names + passwords, size_t(1));
    m_bytes = GuardedMemory::allocate(m_capacity);
    // One offset per row plus the closing one.
    m_names.reserve(size_t(count) + 1);
    m_passwords.reserve(size_t(count) + 1);
    const std::array<uchar, 256> &fold = byteFolding().byte;
    auto *target = reinterpret_cast<uchar *>(m_bytes);
    const auto append = [&](QByteArrayView field) {
        for (const char byte : field)
            *target++ = fold[uchar(byte)];
        *target++ = 0;
    };
    for (qsizetype row = 0; row < count; ++row) {
        m_names.push_back(uint32_t(target - reinterpret_cast<uchar *>(m_bytes)));
        append(store.bytes(row, EntryStore::Username));
        append(store.bytes(row, EntryStore::Location));
    }
    // The closing name offset is the size of the names part, where the passwords begin.
    m_names.push_back(uint32_t(names));
    for (qsizetype row = 0; row < count; ++row) {
        // Password offsets count from the start of the passwords part, not of the buffer.
        m_passwords.push_back(uint32_t(target - reinterpret_cast<uchar *>(m_bytes) - names));
        append(store.bytes(row, EntryStore::Password));
    }
    m_passwords.push_back(uint32_t(passwords));
    // Locked only once filled, as a single call.
    GuardedMemory::lock(m_bytes, m_capacity);
}

FoldedIndex::~FoldedIndex()
{
    release();
}

// The source is left with no buffer and no offsets, so its destructor has nothing to give back.
FoldedIndex::FoldedIndex(FoldedIndex &&other) noexcept
    : m_bytes(std::exchange(other.m_bytes, nullptr))
    , m_capacity(std::exchange(other.m_capacity, 0))
    , m_names(std::exchange(other.m_names, {}))
    , m_passwords(std::exchange(other.m_passwords, {}))
{ }

FoldedIndex &FoldedIndex::operator=(FoldedIndex &&other) noexcept
{
    if (this != &other) {
        // This index's own buffer is given back before the other's is taken.
        release();
        m_bytes = std::exchange(other.m_bytes, nullptr);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_names = std::exchange(other.m_names, {});
        m_passwords = std::exchange(other.m_passwords, {});
    }
    return *this;
}

void FoldedIndex::release()
{
    GuardedMemory::release(m_bytes, m_capacity);
    m_bytes = nullptr;
    m_capacity = 0;
    m_names.clear();
    m_passwords.clear();
}

std::vector<int> FoldedIndex::rowsHolding(QStringView text, bool passwords) const
{
    // m_names is empty only in a moved-from or released index; the constructor always stores the
    // closing offset.
    if (m_names.empty())
        return {};
    const std::optional<std::vector<uchar>> needle = foldedNeedle(text);
    if (!needle)
        return {};
    // Empty text matches every row.
    if (needle->empty()) {
        std::vector<int> all(static_cast<size_t>(count()));
        std::iota(all.begin(), all.end(), 0);
        return all;
    }
    const auto *bytes = reinterpret_cast<const uchar *>(m_bytes);
    std::vector<int> rows;
    appendRowsOf(bytes, m_names, *needle, 0, size_t(count()), &rows);
    if (passwords) {
        std::vector<int> secrets;
        // The passwords part begins at the closing name offset.
        appendRowsOf(bytes + m_names.back(), m_passwords, *needle, 0, size_t(count()), &secrets);
        rows = merged(rows, secrets);
    }
    return rows;
}

std::vector<int> FoldedIndex::rowsHolding(QStringView text, bool passwords,
                                          const std::vector<int> &among) const
{
    const std::optional<std::vector<uchar>> needle = foldedNeedle(text);
    if (!needle || m_names.empty())
        return {};
    // Empty text keeps every row given.
    if (needle->empty())
        return among;
    const auto *bytes = reinterpret_cast<const uchar *>(m_bytes);
    std::vector<int> rows = rowsAmong(bytes, m_names, *needle, among);
    if (passwords)
        rows = merged(rows, rowsAmong(bytes + m_names.back(), m_passwords, *needle, among));
    return rows;
}

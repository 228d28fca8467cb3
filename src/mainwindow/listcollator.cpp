#include "mainwindow/listcollator.h"

#include <unicode/ucol.h>
#include <unicode/uiter.h>

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>

namespace {

const UChar *utf16(QStringView text)
{
    return reinterpret_cast<const UChar *>(text.utf16());
}

// One row of a sort: the eight key bytes read last, as a number that orders as the bytes do, and
// where its key goes on.
struct SortRow
{
    quint64 part = 0;
    uint32_t state[2] = { 0, 0 };
    int index = 0;
    bool finished = false;
};

} // namespace

ListCollator::ListCollator(const QLocale &locale)
{
    // The settings QCollator makes for a case-insensitive collator of the locale.
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = locale.bcp47Name().toLatin1().replace('-', '_');
    m_collator = ucol_open(name.constData(), &status);
    if (U_FAILURE(status)) {
        ucol_close(m_collator);
        m_collator = nullptr;
        return;
    }
    ucol_setAttribute(m_collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(m_collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(m_collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(m_collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
}

ListCollator::~ListCollator()
{
    ucol_close(m_collator);
}

int ListCollator::compare(QStringView left, QStringView right) const
{
    // Without collation data, at least the same order every time.
    if (!m_collator)
        return left.compare(right, Qt::CaseInsensitive);
    return ucol_strcoll(m_collator, utf16(left), int32_t(left.size()), utf16(right),
                        int32_t(right.size()));
}

std::vector<int> ListCollator::sortedOrder(const std::vector<QStringView> &texts,
                                           Qt::SortOrder order) const
{
    const bool ascending = order == Qt::AscendingOrder;
    std::vector<int> result(texts.size());
    std::iota(result.begin(), result.end(), 0);
    if (!m_collator) {
        std::stable_sort(result.begin(), result.end(), [&](int left, int right) {
            const int comparison = compare(texts[left], texts[right]);
            return ascending ? comparison < 0 : comparison > 0;
        });
        return result;
    }

    std::vector<SortRow> rows(texts.size());
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].index = int(i);
    const auto nextPart = [&](SortRow &row) {
        const QStringView text = texts[row.index];
        UCharIterator iterator;
        uiter_setString(&iterator, utf16(text), int32_t(text.size()));
        uchar bytes[8] = {};
        UErrorCode status = U_ZERO_ERROR;
        const int32_t written = ucol_nextSortKeyPart(m_collator, &iterator, row.state, bytes,
                                                     int32_t(sizeof bytes), &status);
        // A key has no zero byte before its end, so the zeros after a finished key order it
        // before every longer key that starts the same.
        row.part = qFromBigEndian<quint64>(bytes);
        row.finished = U_FAILURE(status) || written < int32_t(sizeof bytes);
    };
    const auto before = [ascending](const SortRow &left, const SortRow &right) {
        return ascending ? left.part < right.part : left.part > right.part;
    };

    // Ranges of rows whose keys are equal so far and go on.
    std::vector<std::pair<size_t, size_t>> tied { { 0, rows.size() } };
    while (!tied.empty()) {
        const auto [begin, end] = tied.back();
        tied.pop_back();
        for (size_t i = begin; i < end; ++i)
            nextPart(rows[i]);
        std::stable_sort(rows.begin() + begin, rows.begin() + end, before);
        for (size_t first = begin; first < end;) {
            size_t last = first + 1;
            while (last < end && rows[last].part == rows[first].part)
                ++last;
            // Equal parts end the keys at the same place or go on in both.
            if (last - first > 1 && !rows[first].finished)
                tied.emplace_back(first, last);
            first = last;
        }
    }
    for (size_t i = 0; i < rows.size(); ++i)
        result[i] = rows[i].index;
    return result;
}

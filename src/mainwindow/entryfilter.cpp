/*
 * Shows only the list's rows that hold the find text, as a flat proxy over the list model. While a
 * text is set, the shown rows are a vector of source rows in ascending order; otherwise each
 * source row is shown as it is. setText and setSearchingPasswords call search between the begin
 * and end of a reset, and search asks a FoldedIndex built lazily from the list's store. Every
 * change to the list's rows is wrapped in one reset by beginChange and endChange, which drop the
 * index and search again. A change of values only drops the index and marks the shown rows as not
 * exact.
 */
#include "mainwindow/entryfilter.h"

#include "mainwindow/entrylistmodel.h"

#include <algorithm>

EntryFilter::EntryFilter(EntryListModel *entries, QObject *parent)
    : QAbstractProxyModel(parent)
    , m_entries(entries)
{
    QAbstractProxyModel::setSourceModel(entries);
    // Every change of the rows is a new set of rows here; a changed entry is the same row.
    for (const auto signal :
         { &QAbstractItemModel::rowsAboutToBeInserted, &QAbstractItemModel::rowsAboutToBeRemoved })
        connect(entries, signal, this, &EntryFilter::beginChange);
    for (const auto signal :
         { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved })
        connect(entries, signal, this, &EntryFilter::endChange);
    connect(entries, &QAbstractItemModel::rowsAboutToBeMoved, this, &EntryFilter::beginChange);
    connect(entries, &QAbstractItemModel::rowsMoved, this, &EntryFilter::endChange);
    connect(entries, &QAbstractItemModel::layoutAboutToBeChanged, this, &EntryFilter::beginChange);
    connect(entries, &QAbstractItemModel::layoutChanged, this, &EntryFilter::endChange);
    connect(entries, &QAbstractItemModel::modelAboutToBeReset, this, &EntryFilter::beginChange);
    connect(entries, &QAbstractItemModel::modelReset, this, &EntryFilter::endChange);
    connect(entries, &QAbstractItemModel::dataChanged, this, &EntryFilter::forwardChangedRows);
    connect(entries, &QAbstractItemModel::headerDataChanged, this,
            &QAbstractItemModel::headerDataChanged);
}

void EntryFilter::setText(const QString &text)
{
    if (text == m_text)
        return;
    // The rows that hold the new text are among those that held the old one when it grew.
    const bool narrowing
        = m_exact && !m_text.isEmpty() && text.contains(m_text, Qt::CaseInsensitive);
    beginResetModel();
    m_text = text;
    search(narrowing);
    endResetModel();
}

void EntryFilter::setSearchingPasswords(bool searching)
{
    if (searching == m_passwords)
        return;
    beginResetModel();
    m_passwords = searching;
    // Searching one more field can add rows, so the search starts again from every row.
    search(false);
    endResetModel();
}

void EntryFilter::search(bool narrowing)
{
    // An empty text shows every row and gives the vector's memory back; the folded index is kept
    // for the next text.
    if (m_text.isEmpty()) {
        m_rows.clear();
        m_rows.shrink_to_fit();
        return;
    }
    // Built at the first search after it was dropped, from the store as the list holds it now.
    if (!m_index)
        m_index.emplace(m_entries->store());
    // mapFromSource's binary search relies on these rows staying in ascending order.
    m_rows = narrowing ? m_index->rowsHolding(m_text, m_passwords, m_rows)
                       : m_index->rowsHolding(m_text, m_passwords);
    // A fresh search shows exactly the rows that hold the text, so the next growing text may
    // narrow again.
    m_exact = true;
}

void EntryFilter::beginChange()
{
    // A second begin before the end opens no second reset, and an end without a begin does
    // nothing, so views always see one matched begin and end.
    if (m_changing)
        return;
    m_changing = true;
    beginResetModel();
}

void EntryFilter::endChange()
{
    if (!m_changing)
        return;
    // The folded copy is of the list as it was: it goes, wiped, and a search makes it anew.
    m_index.reset();
    search(false);
    m_changing = false;
    endResetModel();
}

void EntryFilter::forwardChangedRows(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    // The folded copy no longer matches the changed values, so the next search builds it again.
    m_index.reset();
    m_exact = false;
    // The shown rows stay as they are, so only the changed rows that are shown are announced, one
    // at a time, each across all columns.
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const QModelIndex shown = mapFromSource(m_entries->index(row, 0));
        if (shown.isValid())
            Q_EMIT dataChanged(shown, index(shown.row(), columnCount() - 1));
    }
}

int EntryFilter::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return isFiltering() ? int(m_rows.size()) : m_entries->rowCount();
}

int EntryFilter::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_entries->columnCount();
}

QModelIndex EntryFilter::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex EntryFilter::parent(const QModelIndex &) const
{
    return {};
}

QModelIndex EntryFilter::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.model() != this)
        return {};
    // While filtering, the shown row indexes m_rows; at() throws for a row beyond it.
    const int row = isFiltering() ? m_rows.at(size_t(proxyIndex.row())) : proxyIndex.row();
    return m_entries->index(row, proxyIndex.column());
}

QModelIndex EntryFilter::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != m_entries)
        return {};
    if (!isFiltering())
        return index(sourceIndex.row(), sourceIndex.column());
    // Example: with m_rows {2, 5, 9}, source row 5 is shown as row 1, while source row 6 finds 9
    // and is not shown.
    const auto found = std::lower_bound(m_rows.begin(), m_rows.end(), sourceIndex.row());
    if (found == m_rows.end() || *found != sourceIndex.row())
        return {};
    return index(int(found - m_rows.begin()), sourceIndex.column());
}

#include "mainwindow/entrylistview.h"

#include "mainwindow/entryfilter.h"
#include "mainwindow/entrylistmodel.h"

#include <QHeaderView>

EntryListView::EntryListView(QWidget *parent)
    : QTreeView(parent)
    , m_model(new EntryListModel(this))
    , m_filter(new EntryFilter(m_model, this))
{
    setModel(m_filter);
    // The skin's colour pass knows the list by the name of its kind.
    setProperty("controlType", QStringLiteral("ListView"));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int logicalIndex) {
        Q_EMIT columnClicked(logicalIndex + 1);
        // The header flips its own arrow before the click gets here; the sort may have left the
        // order as it was (an empty list is not sorted), so the arrow follows the model.
        showSortState();
    });
}

int EntryListView::selectedRow() const
{
    // The filter keeps the list's order: the first shown is the first in the list.
    int first = -1;
    for (const QModelIndex &index : selectionModel()->selectedRows()) {
        const int row = m_filter->mapToSource(index).row();
        if (first < 0 || row < first)
            first = row;
    }
    return first;
}

QModelIndex EntryListView::shownIndex(int row) const
{
    return m_filter->mapFromSource(m_model->index(row, 0));
}

bool EntryListView::isRowSelected(int row) const
{
    const QModelIndex shown = shownIndex(row);
    return shown.isValid() && selectionModel()->isRowSelected(shown.row(), QModelIndex());
}

void EntryListView::setRowSelected(int row, bool selected)
{
    const QModelIndex shown = shownIndex(row);
    if (!shown.isValid())
        return;
    selectionModel()->select(
        shown,
        (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
            | QItemSelectionModel::Rows);
}

int EntryListView::shownCount() const
{
    return m_filter->rowCount();
}

int EntryListView::onlyShownRow() const
{
    return m_filter->rowCount() == 1 ? m_filter->mapToSource(m_filter->index(0, 0)).row() : -1;
}

void EntryListView::scrollToRow(int row)
{
    const QModelIndex shown = shownIndex(row);
    if (shown.isValid())
        scrollTo(shown);
}

void EntryListView::sortRows(bool sorted, int key, Qt::SortOrder order)
{
    m_model->setSortState(sorted, key, order);
    showSortState();
}

void EntryListView::showSortState()
{
    header()->setSortIndicatorShown(m_model->isSorted());
    header()->setSortIndicator(m_model->sortKey(), m_model->sortOrder());
}

#include "mainwindow/entrylistview.h"

#include "mainwindow/entrylistmodel.h"

#include <QHeaderView>

EntryListView::EntryListView(QWidget *parent)
    : QTreeView(parent)
    , m_model(new EntryListModel(this))
{
    setModel(m_model);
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
    int first = -1;
    for (const QModelIndex &index : selectionModel()->selectedRows()) {
        if (first < 0 || index.row() < first)
            first = index.row();
    }
    return first;
}

bool EntryListView::isRowSelected(int row) const
{
    return selectionModel()->isRowSelected(row, QModelIndex());
}

void EntryListView::setRowSelected(int row, bool selected)
{
    selectionModel()->select(
        m_model->index(row, 0),
        (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
            | QItemSelectionModel::Rows);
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

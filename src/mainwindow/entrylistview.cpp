#include "mainwindow/entrylistview.h"

#include "mainwindow/entryfilter.h"
#include "mainwindow/entrylistmodel.h"
#include "widgets/afterpaint.h"

#include <QHeaderView>
#include <QStyleOptionHeader>

#include <algorithm>

namespace {

// More rows than a screen shows, in any window a screen holds.
constexpr int RowsBeforeFirstPaint = 512;
// A list on the screen is painted within a frame or two; one that is covered may never be.
constexpr int RestAtTheLatestMs = 100;

// The list's column headings, measured in the list's own font. Qt measures a heading in bold, for
// a style that draws the current column's so; this list's never is, and the bold face would be
// loaded at every start for that measure alone.
class ColumnHeadings : public QHeaderView
{
public:
    using QHeaderView::QHeaderView;

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        ensurePolished();
        const QAbstractItemModel *shown = model();
        if (const QVariant size = shown->headerData(logicalIndex, orientation(), Qt::SizeHintRole);
            size.isValid())
            return size.toSize();
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.section = logicalIndex;
        option.fontMetrics = fontMetrics();
        option.text = shown->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        if (isSortIndicatorShown())
            option.sortIndicator = QStyleOptionHeader::SortDown;
        return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    }
};

} // namespace

EntryListView::EntryListView(QWidget *parent)
    : QTreeView(parent)
    , m_model(new EntryListModel(this))
    , m_filter(new EntryFilter(m_model, this))
{
    setHeader(new ColumnHeadings(Qt::Horizontal, this));
    setModel(m_model);
    // The entries of an unlock are laid out as far as a screen shows them before the list is
    // first painted, and all of them once it has been: at a million rows, laying out every row
    // was most of the wait from Enter to the list. A row asked for by number before then is
    // there all the same, and a filter shown takes every row at once: it looks through them all.
    m_model->setFirstTold(RowsBeforeFirstPaint);
    connect(m_model, &EntryListModel::rowsHeldBack, this, [this] {
        if (model() == m_filter) {
            m_model->tellRest();
            return;
        }
        AfterPaint::take(viewport(), m_model, RestAtTheLatestMs,
                         [model = m_model] { model->tellRest(); });
    });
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

void EntryListView::setFindText(const QString &text)
{
    // The filter looks through every row.
    if (!text.isEmpty())
        m_model->tellRest();
    if (text.isEmpty() == (model() == m_model)) {
        m_filter->setText(text);
        return;
    }
    m_filter->setText(text);
    showModel(text.isEmpty() ? static_cast<QAbstractItemModel *>(m_model) : m_filter);
}

void EntryListView::setSearchingPasswords(bool searching)
{
    m_filter->setSearchingPasswords(searching);
}

void EntryListView::showModel(QAbstractItemModel *shown)
{
    rememberSelection();
    const QByteArray columns = header()->saveState();
    QItemSelectionModel *previous = selectionModel();
    setModel(shown);
    delete previous;
    header()->restoreState(columns);
    restoreSelection();
    // After the view's and its selection's own: a reset clears the selection before these bring
    // it back.
    for (const QMetaObject::Connection &connection : std::exchange(m_followingFilter, {}))
        disconnect(connection);
    if (shown == m_filter) {
        m_followingFilter = { connect(m_filter, &QAbstractItemModel::modelAboutToBeReset, this,
                                      &EntryListView::rememberSelection),
                              connect(m_filter, &QAbstractItemModel::modelReset, this,
                                      &EntryListView::restoreSelection) };
    }
}

void EntryListView::rememberSelection()
{
    m_selectedIds.clear();
    for (const QModelIndex &index : selectionModel()->selectedRows())
        m_selectedIds.append(m_model->idAt(rowOf(index)));
    const QModelIndex current = currentIndex();
    m_currentId = current.isValid() ? m_model->idAt(rowOf(current)) : 0;
}

void EntryListView::restoreSelection()
{
    QItemSelection selection;
    for (const quint64 id : std::as_const(m_selectedIds)) {
        const QModelIndex shown = shownIndex(m_model->rowOf(id));
        if (shown.isValid())
            selection.select(shown, shown);
    }
    const QModelIndex current
        = m_currentId ? shownIndex(m_model->rowOf(m_currentId)) : QModelIndex();
    if (current.isValid())
        selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    selectionModel()->select(selection,
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_selectedIds.clear();
    m_currentId = 0;
}

int EntryListView::rowOf(const QModelIndex &shown) const
{
    return shown.model() == m_filter ? m_filter->mapToSource(shown).row() : shown.row();
}

int EntryListView::selectedRow() const
{
    // The filter keeps the list's order: the first shown is the first in the list.
    int first = -1;
    for (const QModelIndex &index : selectionModel()->selectedRows()) {
        const int row = rowOf(index);
        if (first < 0 || row < first)
            first = row;
    }
    return first;
}

QList<int> EntryListView::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.append(rowOf(index));
    std::sort(rows.begin(), rows.end());
    return rows;
}

QModelIndex EntryListView::shownIndex(int row) const
{
    if (row < 0)
        return {};
    // A row asked for by number is one the view must know.
    if (row >= m_model->rowCount())
        m_model->tellRest();
    const QModelIndex listed = m_model->index(row, 0);
    return model() == m_filter ? m_filter->mapFromSource(listed) : listed;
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
    return model()->rowCount();
}

int EntryListView::onlyShownRow() const
{
    return model()->rowCount() == 1 ? rowOf(model()->index(0, 0)) : -1;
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

/*
 * Presents the entries as a table for the views, and gives each row a RowId that stays with its
 * entry while rows move, so a row can be followed across sorts. Before follow() the rows are the
 * model's own store. After it, the vault's aboutToChange, changed and entriesReplaced signals
 * drive the insert, move, remove and reset notices, and sorting reorders the vault itself. While
 * sorted, a new or edited entry is placed by a binary search with the collator, and a replaced
 * list is put in order before the views hear of it. Rows beyond the first m_firstTold after a
 * replacement can be held back until tellRest announces them.
 */
#include "mainwindow/entrylistmodel.h"

#include "vault/vault.h"

#include <numeric>

namespace {

// The C locale's collator compares code points and ignores the case setting in its sort keys;
// without a locale of the user's, sort as in English.
QLocale collationLocale()
{
    // The user's default locale; only the C locale is swapped for English.
    const QLocale locale;
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                           : locale;
}

} // namespace

EntryListModel::EntryListModel(QObject *parent)
    : QAbstractTableModel(parent)
{ }

const ListCollator &EntryListModel::collator() const
{
    // Made when the list is first sorted: opening the collation data is work a start-up without
    // sorting need not do.
    if (!m_collator)
        m_collator = std::make_unique<ListCollator>(collationLocale());
    return *m_collator;
}

QModelIndex EntryListModel::index(int row, int column, const QModelIndex &parent) const
{
    // Rows that are held back are not in the model until tellRest, so index and rowCount stop
    // before them.
    if (parent.isValid() || row < 0 || row >= count() - m_untold || column < 0
        || column >= ColumnCount)
        return {};
    return createIndex(row, column);
}

int EntryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count() - m_untold;
}

int EntryListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant EntryListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    // The tooltip gives the same text as the cell.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return rows().text(index.row(), index.column());
    return {};
}

QVariant EntryListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case UsernameColumn:
        return tr("Username");
    case PasswordColumn:
        return tr("Password");
    case LocationColumn:
        return tr("Website/Location");
    }
    return {};
}

Qt::ItemFlags EntryListModel::flags(const QModelIndex &index) const
{
    // Never editable in place: an edit there would not reach the vault file. A flat list: the
    // view lays out a row without asking for its children.
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

// Any column other than the first two reads as the location.
const QString &EntryListModel::cell(const Entry &entry, int column)
{
    switch (column) {
    case UsernameColumn:
        return entry.username;
    case PasswordColumn:
        return entry.password;
    default:
        return entry.location;
    }
}

int EntryListModel::rowOf(RowId id) const
{
    // This is a linear search, and it gives -1 when the id is no longer in the list, for example
    // after a replacement gave every row a new id.
    return int(m_ids.indexOf(id));
}

void EntryListModel::appendEntries(const QList<Entry> &entries)
{
    // An empty list changes nothing, and does not even announce the held-back rows.
    if (entries.isEmpty())
        return;
    // Held-back rows are announced first, so the new rows are inserted after rows the views
    // already know.
    tellRest();
    // While sorted, each entry is placed on its own, with one insert notice per entry.
    if (m_sorted) {
        for (const Entry &entry : entries)
            addEntry(entry);
        return;
    }
    // Unsorted, one notice covers all the new rows: with 10 rows and 3 entries it announces rows
    // 10 to 12.
    const int first = count();
    beginInsertRows(QModelIndex(), first, first + int(entries.size()) - 1);
    // An empty store is built from the entries in one go rather than by one insert per entry.
    if (m_own.isEmpty()) {
        m_own = EntryStore::fromEntries(entries);
    } else {
        for (const Entry &entry : entries)
            m_own.insert(m_own.count(), entry);
    }
    m_ids.reserve(m_ids.size() + entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        m_ids.append(m_nextId++);
    endInsertRows();
}

int EntryListModel::addEntry(const Entry &entry)
{
    // A skipRow of -1 means no row is left out of the search.
    const int row = m_sorted ? sortedPosition(entry, -1) : count();
    insertEntry(row, entry, m_nextId++);
    return row;
}

void EntryListModel::insertEntry(int row, const Entry &entry, RowId id)
{
    tellRest();
    beginInsertRows(QModelIndex(), row, row);
    m_own.insert(row, entry);
    m_ids.insert(row, id);
    endInsertRows();
}

void EntryListModel::removeEntry(int row)
{
    tellRest();
    beginRemoveRows(QModelIndex(), row, row);
    m_own.remove(row);
    m_ids.removeAt(row);
    endRemoveRows();
}

void EntryListModel::replaceEntries(const QList<Entry> &entries)
{
    // Every id is new here, so ids kept by callers no longer find a row. While sorted, the new
    // rows are put in order after the reset, with a layout change of their own.
    beginResetModel();
    m_own = EntryStore::fromEntries(entries);
    m_ids.clear();
    m_ids.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        m_ids.append(m_nextId++);
    // The whole new list is announced at once, so nothing stays held back.
    m_untold = 0;
    endResetModel();
    if (m_sorted)
        sortRows();
}

void EntryListModel::followReplacedEntries()
{
    beginResetModel();
    // The vault already holds the new rows, so only ids and order are made here. Example: 4 rows
    // with m_nextId at 20 get ids 20 to 23, and m_nextId becomes 24.
    const qsizetype rowCount = rows().count();
    m_ids.resize(rowCount);
    std::iota(m_ids.begin(), m_ids.end(), m_nextId);
    m_nextId += RowId(rowCount);
    // Put in order before the views see them: they are told the rows once.
    if (m_sorted)
        applyOrder(sortedOrder());
    // Rows are held back only when m_firstTold is set and the list is longer than it. Example:
    // m_firstTold 100 with 250 rows leaves 150 untold, which tellRest later adds.
    m_untold = m_firstTold > 0 && count() > m_firstTold ? count() - m_firstTold : 0;
    endResetModel();
    if (m_untold > 0)
        Q_EMIT rowsHeldBack();
}

void EntryListModel::tellRest()
{
    if (m_untold == 0)
        return;
    // Continuing that example, 250 rows with 150 untold inserts rows 100 to 249.
    const int first = count() - m_untold;
    beginInsertRows(QModelIndex(), first, count() - 1);
    m_untold = 0;
    endInsertRows();
}

int EntryListModel::rowOfEntry(const Entry &entry) const
{
    return int(rows().indexOf(entry));
}

int EntryListModel::setEntry(int row, const Entry &entry)
{
    tellRest();
    // This returns the row where the entry ends up, which differs from row only when sorting moves
    // it.
    m_own.replace(row, entry);
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
    if (!m_sorted)
        return row;

    // The position counts the other rows only, leaving the edited row out.
    const int target = sortedPosition(entry, row);
    if (target == row)
        return row;
    // beginMoveRows counts the destination before the row is taken out.
    const int destination = target > row ? target + 1 : target;
    beginMoveRows(QModelIndex(), row, row, QModelIndex(), destination);
    m_own.move(row, target);
    m_ids.move(row, target);
    endMoveRows();
    return target;
}

int EntryListModel::placeFor(const Entry &entry, int skipRow) const
{
    // Unsorted, an edited entry keeps its row and a new one goes at the end.
    if (m_sorted)
        return sortedPosition(entry, skipRow);
    return skipRow >= 0 ? skipRow : count();
}

void EntryListModel::follow(Vault &vault)
{
    m_vault = &vault;
    connect(&vault, &Vault::aboutToChange, this, &EntryListModel::prepareChange);
    connect(&vault, &Vault::changed, this, &EntryListModel::followChange);
    connect(&vault, &Vault::entriesReplaced, this, &EntryListModel::followReplacedEntries);
    // The model's own rows are dropped: from here on the rows are the vault's, and
    // followReplacedEntries gives them ids and order.
    m_own.clear();
    followReplacedEntries();
}

void EntryListModel::prepareChange(const EntryChange &change)
{
    // The notice begun here is closed by followChange for the same change. An edit that stays at
    // its row begins nothing, and followChange then ends nothing.
    tellRest();
    switch (change.kind) {
    case EntryChange::Kind::Add:
        beginInsertRows(QModelIndex(), change.position, change.position);
        break;
    case EntryChange::Kind::Edit:
        // beginMoveRows counts the destination before the row is taken out.
        if (change.position != change.row)
            beginMoveRows(QModelIndex(), change.row, change.row, QModelIndex(),
                          change.position > change.row ? change.position + 1 : change.position);
        break;
    case EntryChange::Kind::Delete:
        beginRemoveRows(QModelIndex(), change.row, change.row);
        break;
    }
}

void EntryListModel::followChange(const EntryChange &change)
{
    // The vault has made the change: the rows are its own, and the ids follow.
    switch (change.kind) {
    case EntryChange::Kind::Add:
        m_ids.insert(change.position, m_nextId++);
        endInsertRows();
        break;
    case EntryChange::Kind::Edit:
        if (change.position != change.row) {
            m_ids.move(change.row, change.position);
            endMoveRows();
        }
        // The changed values are announced at the row where the entry now is.
        Q_EMIT dataChanged(index(change.position, 0), index(change.position, ColumnCount - 1));
        break;
    case EntryChange::Kind::Delete:
        m_ids.removeAt(change.row);
        endRemoveRows();
        break;
    }
}

void EntryListModel::setSortState(bool sorted, int key, Qt::SortOrder order)
{
    m_sorted = sorted;
    m_sortKey = key;
    m_sortOrder = order;
    if (m_sorted)
        sortRows();
}

bool EntryListModel::lessThan(const Entry &entry, int row) const
{
    const int order = collator().compare(cell(entry, m_sortKey), rows().text(row, m_sortKey));
    return m_sortOrder == Qt::AscendingOrder ? order < 0 : order > 0;
}

int EntryListModel::sortedPosition(const Entry &entry, int skipRow) const
{
    // After the last row that does not sort after the entry, so that equal rows keep the order
    // in which they came.
    int low = 0;
    // With a row skipped, the search runs over one row fewer and middle steps past the skipped
    // row. Example: rows A, C, E, with row 1 (C) edited to D, search A and E and give position 1,
    // so D stays at row 1.
    int high = count() - (skipRow >= 0 ? 1 : 0);
    while (low < high) {
        const int middle = (low + high) / 2;
        const int row = skipRow >= 0 && middle >= skipRow ? middle + 1 : middle;
        if (lessThan(entry, row))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

std::vector<int> EntryListModel::sortedOrder() const
{
    const EntryStore &store = rows();
    // Fewer than two rows give an empty order, which applyOrder and sortRows take as nothing to
    // do.
    if (store.count() < 2)
        return {};
    // The sort column's strings are made for the sort alone.
    std::vector<QString> strings;
    strings.reserve(size_t(store.count()));
    for (qsizetype row = 0; row < store.count(); ++row)
        strings.push_back(store.text(row, m_sortKey));
    // The views point into strings, which must outlive the sort.
    const std::vector<QStringView> texts(strings.begin(), strings.end());
    return collator().sortedOrder(texts, m_sortOrder);
}

void EntryListModel::applyOrder(const std::vector<int> &order)
{
    if (order.empty())
        return;
    QList<RowId> ids;
    ids.reserve(m_ids.size());
    // order[i] is the old row that goes to position i, so each id moves with its entry.
    for (const int row : order)
        ids.append(m_ids[row]);
    m_ids = std::move(ids);
    // Following a vault, the order shown is the vault's, which its next save writes.
    if (m_vault)
        m_vault->reorder(order);
    else
        m_own.reorder(order);
}

void EntryListModel::sortRows()
{
    tellRest();
    const std::vector<int> order = sortedOrder();
    if (order.empty())
        return;

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The persistent indexes, such as the selection and the current cell, are moved to their rows'
    // new places. Example: order {2, 0, 1} gives newRowOf {1, 2, 0}.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> newRowOf(order.size());
    for (size_t position = 0; position < order.size(); ++position)
        newRowOf[order[position]] = int(position);
    applyOrder(order);

    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after.append(this->index(newRowOf[index.row()], index.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

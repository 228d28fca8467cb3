#pragma once

#include "mainwindow/listcollator.h"
#include "vault/entry.h"
#include "vault/entrychange.h"
#include "vault/entrystore.h"
#include "vault/vault.h"

#include <QAbstractTableModel>
#include <QList>

#include <memory>
#include <vector>

// The rows of the entry list, in the order shown. Following an open vault, the rows are the
// vault's own store, read where they are: a cell's string is made when it is asked for, and
// nothing is decoded for rows never shown. They change only as the vault says; sorting hands the
// new order to the vault, whose next save writes it. Without a vault (in tests and benchmarks)
// the model keeps a store of its own. Each row also carries an id that stays with it through
// sorting, so an open dialog can find the row it edits wherever it has moved.
//
// While sorted mode is on, the rows are kept in the order of the sort key and direction: added
// and changed rows take their place at once. Cells compare as text, without regard to letter
// case, and equal cells keep their previous order.
class EntryListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { UsernameColumn, PasswordColumn, LocationColumn, ColumnCount };
    using RowId = quint64;

    explicit EntryListModel(QObject *parent = nullptr);

    // Without asking rowCount() and columnCount() through the vtable first: the view asks for an
    // index of every row each time it lays the list out.
    QModelIndex index(int row, int column,
                      const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    int count() const { return int(m_ids.size()); }
    // Every row as strings, for a look from outside; never kept.
    QList<Entry> entries() const { return rows().entries(); }
    Entry entryAt(int row) const { return rows().entry(row); }
    QString text(int row, int column) const { return rows().text(row, column); }
    // The rows as the store holds them.
    const EntryStore &store() const { return rows(); }
    RowId idAt(int row) const { return m_ids.at(row); }
    // The row that carries the id, or -1 when it has been removed.
    int rowOf(RowId id) const;

    // Adds rows at the end, or at their place while sorted mode is on. Return the new row.
    void appendEntries(const QList<Entry> &entries);
    int addEntry(const Entry &entry);
    // Puts a removed row back where it was, with its id.
    void insertEntry(int row, const Entry &entry, RowId id);
    void removeEntry(int row);
    // All rows anew, in their place while sorted mode is on; every row gets a new id.
    void replaceEntries(const QList<Entry> &entries);
    // The first row that holds an equal entry, or -1.
    int rowOfEntry(const Entry &entry) const;
    // Changes a row; while sorted it may move. Returns the row's new position.
    int setEntry(int row, const Entry &entry);
    // Where the entry would stand: at its sorted place while sorted mode is on, otherwise at the
    // end, or for a changed row (skipRow) where it is.
    int placeFor(const Entry &entry, int skipRow = -1) const;

    // Shows the vault's entries from now on and follows its changes.
    void follow(Vault &vault);

    // Views are told a vault's entries in two steps when it brings more than firstRows of them
    // anew (at unlock): at first only the first firstRows, and the rest at tellRest(). Until then
    // rowCount() is below count(); any change of the rows, a sort included, tells the rest first.
    // The list asks for it, to lay out no more rows than a screen shows before its first paint;
    // 0, the default, tells every row at once.
    void setFirstTold(int firstRows) { m_firstTold = firstRows; }
    bool isHoldingBack() const { return m_untold > 0; }
    void tellRest();

    bool isSorted() const { return m_sorted; }
    int sortKey() const { return m_sortKey; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // Sets the three sort properties at once and sorts once.
    void setSortState(bool sorted, int key, Qt::SortOrder order);

    static const QString &cell(const Entry &entry, int column);

Q_SIGNALS:
    // A reset told views fewer rows than there are; tellRest() tells them the others.
    void rowsHeldBack();

private:
    const ListCollator &collator() const;
    int sortedPosition(const Entry &entry, int skipRow) const;
    void sortRows();
    // The rows' order sorted, as the rows' positions; empty for fewer than two rows.
    std::vector<int> sortedOrder() const;
    void applyOrder(const std::vector<int> &order);
    void prepareChange(const EntryChange &change);
    void followChange(const EntryChange &change);
    void followReplacedEntries();
    const EntryStore &rows() const { return m_vault ? m_vault->store() : m_own; }
    bool lessThan(const Entry &entry, int row) const;

    EntryStore m_own;
    QList<RowId> m_ids;
    RowId m_nextId = 1;
    bool m_sorted = false;
    int m_sortKey = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    mutable std::unique_ptr<ListCollator> m_collator;
    Vault *m_vault = nullptr;
    int m_firstTold = 0;
    // The rows at the end not yet told to views.
    int m_untold = 0;
};

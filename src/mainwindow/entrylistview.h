#pragma once

#include <QTreeView>

class EntryFilter;
class EntryListModel;

// The entry list: a report of three columns, whole rows selected, nothing edited in place. It
// shows the rows its filter lets through; rows are always counted as the list's model counts
// them (the vault's order), shown or not. While no text is looked for, the view shows the list's
// model itself, so that a million rows are laid out without a filter between; the selection and
// the column widths stay as they are when the filter comes and goes. The rows of an unlock come
// in two steps: those a screen shows before the list is first painted, the rest right after.
class EntryListView : public QTreeView
{
    Q_OBJECT

public:
    explicit EntryListView(QWidget *parent = nullptr);

    EntryListModel *entryModel() const { return m_model; }
    EntryFilter *filter() const { return m_filter; }
    // Shows the rows that hold the text (all of them for an empty text), and the rows whose
    // passwords hold it too when asked.
    void setFindText(const QString &text);
    void setSearchingPasswords(bool searching);
    // The rows shown, and the one row shown when there is just one (else -1).
    int shownCount() const;
    int onlyShownRow() const;
    void scrollToRow(int row);

    // The first selected row from the top of the list as shown, or -1.
    int selectedRow() const;
    // Every selected row, in the list's order.
    QList<int> selectedRows() const;
    bool isRowSelected(int row) const;
    void setRowSelected(int row, bool selected);
    // Sets the model's sort state and shows it on the header.
    void sortRows(bool sorted, int key, Qt::SortOrder order);

Q_SIGNALS:
    // The 1-based position of the clicked column header.
    void columnClicked(int position);

private:
    void showSortState();
    void showModel(QAbstractItemModel *model);
    // The selected rows and the current row, by the ids that stay with them, while the rows
    // shown are made anew; then selected again where they are still shown.
    void rememberSelection();
    void restoreSelection();

    QModelIndex shownIndex(int row) const;
    int rowOf(const QModelIndex &shown) const;

    EntryListModel *m_model;
    EntryFilter *m_filter;
    QList<QMetaObject::Connection> m_followingFilter;
    QList<quint64> m_selectedIds;
    quint64 m_currentId = 0;
};

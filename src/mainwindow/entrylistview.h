#pragma once

#include <QTreeView>

class EntryListModel;

// The entry list: a report of three columns, whole rows selected, nothing edited in place.
class EntryListView : public QTreeView
{
    Q_OBJECT

public:
    explicit EntryListView(QWidget *parent = nullptr);

    EntryListModel *entryModel() const { return m_model; }

    // The first selected row from the top of the list as shown, or -1.
    int selectedRow() const;
    bool isRowSelected(int row) const;
    void setRowSelected(int row, bool selected);
    // Sets the model's sort state and shows it on the header.
    void sortRows(bool sorted, int key, Qt::SortOrder order);

Q_SIGNALS:
    // The 1-based position of the clicked column header.
    void columnClicked(int position);

private:
    void showSortState();

    EntryListModel *m_model;
};

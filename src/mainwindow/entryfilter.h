#pragma once

#include "vault/foldedindex.h"

#include <QAbstractProxyModel>

#include <optional>
#include <vector>

class EntryListModel;

// The rows of the list that hold the find text in their user name or location (and password,
// when asked), ignoring letter case and accents. It keeps the list's own order: sorting stays with
// the list's model. Without a text it shows every row as the list has it.
//
// The text is looked for in a folded copy of the entries (FoldedIndex), made at the first search
// and dropped, wiped, at any change of the list: a text that grows is looked for only in the rows
// that held it so far. A new text, and any change of the list while a text is set, give a new set
// of rows, announced as a reset; a changed entry stays shown until the text changes.
class EntryFilter : public QAbstractProxyModel
{
    Q_OBJECT

public:
    explicit EntryFilter(EntryListModel *entries, QObject *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setSearchingPasswords(bool searching);
    bool isFiltering() const { return !m_text.isEmpty(); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex index(int row, int column,
                      const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

private:
    void search(bool narrowing);
    void beginChange();
    void endChange();
    void forwardChangedRows(const QModelIndex &topLeft, const QModelIndex &bottomRight);

    EntryListModel *m_entries;
    QString m_text;
    bool m_passwords = false;
    // The source rows shown while a text is set, in order.
    std::vector<int> m_rows;
    std::optional<FoldedIndex> m_index;
    bool m_changing = false;
    // Whether the rows shown are exactly those that hold the text: a changed entry stays shown
    // whether it still holds it or not, and one that holds it now is not shown yet.
    bool m_exact = true;
};

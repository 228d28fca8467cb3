#pragma once

#include "vault/foldedsearch.h"

#include <QSortFilterProxyModel>

class EntryListModel;

// The rows of the list that hold the find text in their user name or location (and password,
// when asked), ignoring letter case and accents, looked for in the store's bytes. It keeps the
// list's own order: sorting stays with the list's model.
class EntryFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit EntryFilter(EntryListModel *entries, QObject *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setSearchingPasswords(bool searching);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    EntryListModel *m_entries;
    QString m_text;
    FoldedSearch m_search;
    bool m_passwords = false;
};

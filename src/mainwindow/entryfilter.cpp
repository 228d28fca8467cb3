#include "mainwindow/entryfilter.h"

#include "mainwindow/entrylistmodel.h"

EntryFilter::EntryFilter(EntryListModel *entries, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_entries(entries)
    , m_search(QString(), FoldedSearch::Folding::CaseAndAccents)
{
    setDynamicSortFilter(false);
    setSourceModel(entries);
}

void EntryFilter::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_search = FoldedSearch(text, FoldedSearch::Folding::CaseAndAccents);
    invalidateRowsFilter();
}

void EntryFilter::setSearchingPasswords(bool searching)
{
    if (searching == m_passwords)
        return;
    m_passwords = searching;
    invalidateRowsFilter();
}

bool EntryFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    if (m_text.isEmpty())
        return true;
    const EntryStore &store = m_entries->store();
    return m_search.isIn(store.bytes(sourceRow, EntryStore::Username))
        || m_search.isIn(store.bytes(sourceRow, EntryStore::Location))
        || (m_passwords && m_search.isIn(store.bytes(sourceRow, EntryStore::Password)));
}

/*
 * Keeps the undo and redo stacks of steps. Every push and pop goes through put or take, so each
 * change to either stack emits changed exactly once.
 */
#include "mainwindow/entryhistory.h"

QString EntryHistory::name(Kind kind)
{
    switch (kind) {
    case Kind::Add:
        return tr("Add");
    case Kind::Edit:
        return tr("Edit");
    case Kind::Delete:
        return tr("Delete");
    case Kind::Restore:
        return tr("Restore");
    case Kind::Import:
        return tr("Import");
    case Kind::Merge:
        // Merge, and any value outside the cases, falls through to the return below.
        break;
    }
    return tr("Merge");
}

void EntryHistory::record(const EntryChange &change, quint64 generation)
{
    // Indexed by the change's kind, so EntryChange::Kind must list Add, Edit and Delete in this
    // order.
    static constexpr Kind kinds[] = { Kind::Add, Kind::Edit, Kind::Delete };
    m_redo.clear();
    put(m_undo, { kinds[int(change.kind)], change, generation, {} });
}

void EntryHistory::record(Kind kind, EntryStore &&entries)
{
    m_redo.clear();
    put(m_undo, { kind, {}, 0, std::move(entries) });
}

EntryHistory::Step EntryHistory::take(std::vector<Step> &steps)
{
    // The list must not be empty, because back() on an empty vector is undefined; callers check
    // canUndo or canRedo first.
    Step step = std::move(steps.back());
    steps.pop_back();
    Q_EMIT changed();
    return step;
}

void EntryHistory::put(std::vector<Step> &steps, Step &&step)
{
    steps.push_back(std::move(step));
    Q_EMIT changed();
}

void EntryHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
    Q_EMIT changed();
}

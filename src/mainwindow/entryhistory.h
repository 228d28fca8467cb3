#pragma once

#include "vault/entrychange.h"
#include "vault/entrystore.h"

#include <QObject>
#include <QString>

#include <vector>

// The saved changes of this run, to be taken back (Undo) and made again (Redo), last first. A
// change of one entry is kept as the change; a restore or a merge, which replace the whole list,
// keep the other version of the list, in the store's guarded memory.
class EntryHistory : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Add, Edit, Delete, Restore, Merge, Import };
    // Whether the step keeps a whole list rather than one change.
    static bool replacesList(Kind kind) { return kind >= Kind::Restore; }
    struct Step
    {
        Kind kind = Kind::Add;
        // Add, Edit, Delete: the change as it was applied, and the vault's order generation then.
        EntryChange change;
        quint64 generation = 0;
        // Restore, Merge, Import: the list on the other side of the step (before it while it can be
        // undone, after it while it can be redone).
        EntryStore entries;
    };

    // "Add", "Edit", "Delete", "Restore", "Merge", "Import".
    static QString name(Kind kind);

    // A new step: what could be redone is gone.
    void record(const EntryChange &change, quint64 generation);
    void record(Kind kind, EntryStore &&entries);

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    // The kind of the step Undo or Redo would take.
    Kind undoKind() const { return m_undo.back().kind; }
    Kind redoKind() const { return m_redo.back().kind; }

    // Takes the step to undo (or redo) off its list; the command hands it back with undone() (or
    // redone()) once that was saved, or with notUndone() (or notRedone()) when it was not.
    Step takeUndo() { return take(m_undo); }
    Step takeRedo() { return take(m_redo); }
    void undone(Step &&step) { put(m_redo, std::move(step)); }
    void redone(Step &&step) { put(m_undo, std::move(step)); }
    void notUndone(Step &&step) { put(m_undo, std::move(step)); }
    void notRedone(Step &&step) { put(m_redo, std::move(step)); }

    void clear();

Q_SIGNALS:
    void changed();

private:
    Step take(std::vector<Step> &steps);
    void put(std::vector<Step> &steps, Step &&step);

    std::vector<Step> m_undo;
    std::vector<Step> m_redo;
};

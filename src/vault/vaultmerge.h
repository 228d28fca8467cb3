#pragma once

#include "vault/entrystore.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <vector>

// Three versions of the entries brought together: a common base, mine and theirs. An entry is
// known by its user name and location (among equals, an identical one is matched first, then in
// order), so a changed password is a change of that entry, and a changed user name or location
// is a delete and an add. A change made on one side only is taken, the same change made on both
// sides is taken once, and what both sides changed differently is a conflict for the user to
// settle. Without a base, the entries both sides hold alike are the base: what only one side
// holds is added, and the same user name and location with another password is a conflict.
//
// The merge refers to the stores' rows: they must outlive it and stay as they were.
class VaultMerge
{
    Q_DECLARE_TR_FUNCTIONS(VaultMerge)

public:
    enum class Choice { KeepMine, KeepTheirs, KeepBoth };
    // One entry both sides changed differently: its row on each side, or -1 where that side
    // deleted it (or never had it).
    struct Conflict
    {
        qsizetype mine = -1;
        qsizetype theirs = -1;
    };
    // What one version would change against another.
    struct Difference
    {
        qsizetype added = 0;
        qsizetype changed = 0;
        qsizetype removed = 0;
        qsizetype total() const { return added + changed + removed; }
        // "2 added, 1 changed, 3 removed", or "no changes".
        QString summary() const;
    };

    static VaultMerge merge(const EntryStore *base, const EntryStore &mine,
                            const EntryStore &theirs);
    // What going from one version to the other changes, entries known as the merge knows them.
    static Difference compare(const EntryStore &from, const EntryStore &to);

    const EntryStore &mine() const { return *m_mine; }
    const EntryStore &theirs() const { return *m_theirs; }
    const QList<Conflict> &conflicts() const { return m_conflicts; }
    // The changes taken from theirs without asking, and from mine.
    qsizetype theirChanges() const { return m_theirChanges; }
    qsizetype myChanges() const { return m_myChanges; }
    // Whether the result is theirs exactly (mine changed nothing that stands).
    bool takesTheirsOnly() const { return m_myChanges == 0 && m_conflicts.isEmpty(); }

    // The merged entries in mine's order, with what only theirs holds after them, each record
    // byte for byte as its side holds it. One choice per conflict; none means keep both.
    EntryStore result(const QList<Choice> &choices = {}) const;

private:
    // One place in the result: a row of mine, a row of theirs, or a conflict between them.
    struct Slot
    {
        qsizetype mine = -1;
        qsizetype theirs = -1;
        qsizetype conflict = -1;
    };

    VaultMerge(const EntryStore &mine, const EntryStore &theirs)
        : m_mine(&mine)
        , m_theirs(&theirs)
    { }

    const EntryStore *m_mine;
    const EntryStore *m_theirs;
    std::vector<Slot> m_slots;
    QList<Conflict> m_conflicts;
    qsizetype m_theirChanges = 0;
    qsizetype m_myChanges = 0;
};

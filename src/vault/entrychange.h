#pragma once

#include "vault/entry.h"

class EntryStore;

// One change to the entries, as the open vault applies it and the windows follow it. Rows count
// in the order the entries are saved in, which is the order the list shows.
struct EntryChange
{
    enum class Kind { Add, Edit, Delete };

    Kind kind = Kind::Add;
    // Edit and Delete: the row changed.
    int row = -1;
    // Add and Edit: the row the entry stands in afterwards (a sorted list places it).
    int position = -1;
    // Add and Edit: the new values. Delete: the entry removed, once applied.
    Entry entry;
    // Edit: the values before, once applied.
    Entry previous;

    static EntryChange add(const Entry &entry, int position)
    {
        return { Kind::Add, -1, position, entry, {} };
    }
    static EntryChange edit(int row, const Entry &entry, int position)
    {
        return { Kind::Edit, row, position, entry, {} };
    }
    static EntryChange remove(int row) { return { Kind::Delete, row, -1, {}, {} }; }

    // Applies the change to the entries; undo() takes it back exactly.
    void apply(EntryStore &entries);
    void undo(EntryStore &entries) const;
};

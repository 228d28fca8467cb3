/*
 * Applies one EntryChange to an EntryStore and takes it back, with undo running apply's steps in
 * reverse order.
 */
#include "vault/entrychange.h"

#include "vault/entrystore.h"

void EntryChange::apply(EntryStore &entries)
{
    switch (kind) {
    case Kind::Add:
        entries.insert(position, entry);
        break;
    case Kind::Edit:
        // The old values are kept before the replace so undo can restore them, after first moving
        // the row back from position.
        previous = entries.entry(row);
        entries.replace(row, entry);
        entries.move(row, position);
        break;
    case Kind::Delete:
        // The removed entry is kept so undo can reinsert it at the same row.
        entry = entries.entry(row);
        entries.remove(row);
        break;
    }
}

void EntryChange::undo(EntryStore &entries) const
{
    switch (kind) {
    case Kind::Add:
        entries.remove(position);
        break;
    case Kind::Edit:
        entries.move(position, row);
        entries.replace(row, previous);
        break;
    case Kind::Delete:
        entries.insert(row, entry);
        break;
    }
}

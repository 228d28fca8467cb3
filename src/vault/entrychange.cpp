#include "vault/entrychange.h"

void EntryChange::apply(QList<Entry> &entries)
{
    switch (kind) {
    case Kind::Add:
        entries.insert(position, entry);
        break;
    case Kind::Edit:
        previous = entries.at(row);
        entries[row] = entry;
        entries.move(row, position);
        break;
    case Kind::Delete:
        entry = entries.takeAt(row);
        break;
    }
}

void EntryChange::undo(QList<Entry> &entries) const
{
    switch (kind) {
    case Kind::Add:
        entries.removeAt(position);
        break;
    case Kind::Edit:
        entries.move(position, row);
        entries[row] = previous;
        break;
    case Kind::Delete:
        entries.insert(row, entry);
        break;
    }
}

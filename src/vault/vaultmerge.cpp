#include "vault/vaultmerge.h"

#include <QHashFunctions>

#include <algorithm>
#include <array>

namespace {

using Rows = std::vector<qsizetype>;
constexpr int Sides = 3;

bool sameKey(const EntryStore &a, qsizetype rowA, const EntryStore &b, qsizetype rowB)
{
    return a.bytes(rowA, EntryStore::Username) == b.bytes(rowB, EntryStore::Username)
        && a.bytes(rowA, EntryStore::Location) == b.bytes(rowB, EntryStore::Location);
}

// Calls group(rows) once for every user name and location the stores hold, with each store's rows
// of it in order. Stores may be null. The rows are sorted by a hash of the key rather than looked
// up in a table: a few flat passes, which at tens of thousands of entries cost less than loading
// them did.
template <typename Group>
void forEachKey(const std::array<const EntryStore *, Sides> &stores, Group group)
{
    struct Item
    {
        size_t hash;
        qsizetype side;
        qsizetype row;
    };
    std::vector<Item> items;
    size_t total = 0;
    for (const EntryStore *store : stores)
        total += store ? size_t(store->count()) : 0;
    items.reserve(total);
    for (qsizetype side = 0; side < Sides; ++side) {
        const EntryStore *store = stores[size_t(side)];
        for (qsizetype row = 0; store && row < store->count(); ++row)
            items.push_back({ qHashMulti(0, store->bytes(row, EntryStore::Username),
                                         store->bytes(row, EntryStore::Location)),
                              side, row });
    }
    std::sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
        return a.hash != b.hash ? a.hash < b.hash
                                : (a.side != b.side ? a.side < b.side : a.row < b.row);
    });

    std::array<Rows, Sides> rows;
    std::vector<Item> rest;
    for (auto run = items.begin(); run != items.end();) {
        auto runEnd = std::find_if(
            run, items.end(), [hash = run->hash](const Item &item) { return item.hash != hash; });
        // Within one hash, one key after another (different keys share a hash only rarely).
        std::vector<Item> pending(run, runEnd);
        while (!pending.empty()) {
            for (Rows &side : rows)
                side.clear();
            rest.clear();
            const Item first = pending.front();
            for (const Item &item : pending) {
                if (sameKey(*stores[size_t(first.side)], first.row, *stores[size_t(item.side)],
                            item.row))
                    rows[size_t(item.side)].push_back(item.row);
                else
                    rest.push_back(item);
            }
            group(rows);
            pending.swap(rest);
        }
        run = runEnd;
    }
}

// Pairs rows of a with rows of b, all of one key: identical records first, the k-th identical one
// of a with the k-th of b, then what is left in order. partner[i] is the row of b paired with
// a[i], or -1; paired[j] says whether b[j] was.
void pairUp(const EntryStore &a, const Rows &rowsA, const EntryStore &b, const Rows &rowsB,
            Rows *partner, std::vector<bool> *paired)
{
    partner->assign(rowsA.size(), -1);
    paired->assign(rowsB.size(), false);
    if (rowsA.empty() || rowsB.empty())
        return;
    if (rowsA.size() == 1 && rowsB.size() == 1) {
        (*partner)[0] = rowsB[0];
        (*paired)[0] = true;
        return;
    }
    // Identical records: both sides sorted by their bytes (in order among equals), walked together.
    const auto byRecord = [](const EntryStore &store, const Rows &rows) {
        std::vector<size_t> order(rows.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
            return store.record(rows[x]) < store.record(rows[y]);
        });
        return order;
    };
    const std::vector<size_t> orderA = byRecord(a, rowsA);
    const std::vector<size_t> orderB = byRecord(b, rowsB);
    for (size_t i = 0, j = 0; i < orderA.size() && j < orderB.size();) {
        const QByteArrayView left = a.record(rowsA[orderA[i]]);
        const QByteArrayView right = b.record(rowsB[orderB[j]]);
        if (left < right) {
            ++i;
        } else if (right < left) {
            ++j;
        } else {
            (*partner)[orderA[i]] = rowsB[orderB[j]];
            (*paired)[orderB[j]] = true;
            ++i;
            ++j;
        }
    }
    // Then the rest, in order.
    size_t j = 0;
    for (size_t i = 0; i < rowsA.size(); ++i) {
        if ((*partner)[i] >= 0)
            continue;
        while (j < rowsB.size() && (*paired)[j])
            ++j;
        if (j == rowsB.size())
            break;
        (*partner)[i] = rowsB[j];
        (*paired)[j] = true;
    }
}

Rows unpaired(const Rows &rows, const std::vector<bool> &paired)
{
    Rows left;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!paired[i])
            left.push_back(rows[i]);
    }
    return left;
}

} // namespace

QString VaultMerge::Difference::summary() const
{
    if (total() == 0)
        return QStringLiteral("no changes");
    return QStringLiteral("%1 added, %2 changed, %3 removed").arg(added).arg(changed).arg(removed);
}

VaultMerge::Difference VaultMerge::compare(const EntryStore &from, const EntryStore &to)
{
    Difference difference;
    Rows partner;
    std::vector<bool> paired;
    forEachKey({ &from, &to, nullptr }, [&](const std::array<Rows, Sides> &rows) {
        pairUp(from, rows[0], to, rows[1], &partner, &paired);
        for (size_t i = 0; i < partner.size(); ++i) {
            if (partner[i] < 0)
                ++difference.removed;
            else if (from.record(rows[0][i]) != to.record(partner[i]))
                ++difference.changed;
        }
        difference.added += qsizetype(std::count(paired.begin(), paired.end(), false));
    });
    return difference;
}

VaultMerge VaultMerge::merge(const EntryStore *base, const EntryStore &mine,
                             const EntryStore &theirs)
{
    VaultMerge merge(mine, theirs);
    const EntryStore none;
    const EntryStore &original = base ? *base : none;
    // A place for every row of mine, in its order, and for rows of theirs that mine has no place
    // for, after them in theirs' order. Empty places are dropped.
    std::vector<Slot> mineSlots(size_t(mine.count()));
    std::vector<Slot> theirSlots(size_t(theirs.count()));
    const auto conflict = [&](qsizetype mineRow, qsizetype theirRow) {
        Slot &slot = mineRow >= 0 ? mineSlots[size_t(mineRow)] : theirSlots[size_t(theirRow)];
        slot = { mineRow, theirRow, merge.m_conflicts.size() };
        merge.m_conflicts.append({ mineRow, theirRow });
    };
    const auto changedFrom = [&](const EntryStore &side, qsizetype row, qsizetype baseRow) {
        return row < 0 || side.record(row) != original.record(baseRow);
    };

    Rows mineOf, theirsOf, partner;
    std::vector<bool> theirsPaired, paired;
    forEachKey({ base, &mine, &theirs }, [&](const std::array<Rows, Sides> &rows) {
        const Rows &baseRows = rows[0];
        pairUp(original, baseRows, mine, rows[1], &mineOf, &paired);
        pairUp(original, baseRows, theirs, rows[2], &theirsOf, &theirsPaired);
        for (size_t i = 0; i < baseRows.size(); ++i) {
            const qsizetype m = mineOf[i];
            const qsizetype t = theirsOf[i];
            const bool mineChanged = changedFrom(mine, m, baseRows[i]);
            const bool theirsChanged = changedFrom(theirs, t, baseRows[i]);
            if (!theirsChanged) {
                merge.m_myChanges += mineChanged;
                if (m >= 0)
                    mineSlots[size_t(m)] = { m, -1, -1 };
            } else if (!mineChanged) {
                ++merge.m_theirChanges;
                if (m >= 0)
                    mineSlots[size_t(m)] = { -1, t, -1 };
            } else if (m >= 0 && t >= 0 && mine.record(m) == theirs.record(t)) {
                mineSlots[size_t(m)] = { m, -1, -1 };
            } else if (m >= 0 || t >= 0) {
                conflict(m, t);
            }
        }

        // Added on either side: the same entry added on both is taken once, different ones under
        // the same user name and location conflict, and the rest are taken.
        const Rows mineAdded = unpaired(rows[1], paired);
        const Rows theirsAdded = unpaired(rows[2], theirsPaired);
        pairUp(mine, mineAdded, theirs, theirsAdded, &partner, &paired);
        for (size_t i = 0; i < mineAdded.size(); ++i) {
            const qsizetype m = mineAdded[i];
            const qsizetype t = partner[i];
            if (t >= 0 && mine.record(m) != theirs.record(t)) {
                conflict(m, t);
                continue;
            }
            merge.m_myChanges += t < 0;
            mineSlots[size_t(m)] = { m, -1, -1 };
        }
        for (size_t j = 0; j < theirsAdded.size(); ++j) {
            if (paired[j])
                continue;
            ++merge.m_theirChanges;
            theirSlots[size_t(theirsAdded[j])] = { -1, theirsAdded[j], -1 };
        }
    });

    const auto filled
        = [](const Slot &slot) { return slot.mine >= 0 || slot.theirs >= 0 || slot.conflict >= 0; };
    merge.m_slots.reserve(mineSlots.size() + 16);
    std::copy_if(mineSlots.begin(), mineSlots.end(), std::back_inserter(merge.m_slots), filled);
    std::copy_if(theirSlots.begin(), theirSlots.end(), std::back_inserter(merge.m_slots), filled);
    // The conflicts in the order of the result, as the user reads them.
    QList<Conflict> conflicts;
    conflicts.reserve(merge.m_conflicts.size());
    for (Slot &slot : merge.m_slots) {
        if (slot.conflict >= 0) {
            conflicts.append(merge.m_conflicts[slot.conflict]);
            slot.conflict = conflicts.size() - 1;
        }
    }
    merge.m_conflicts = std::move(conflicts);
    return merge;
}

EntryStore VaultMerge::result(const QList<Choice> &choices) const
{
    EntryStore merged;
    for (const Slot &slot : m_slots) {
        const Choice choice
            = slot.conflict < 0 ? Choice::KeepBoth : choices.value(slot.conflict, Choice::KeepBoth);
        if (slot.mine >= 0 && choice != Choice::KeepTheirs)
            merged.appendRecord(m_mine->record(slot.mine));
        if (slot.theirs >= 0 && choice != Choice::KeepMine)
            merged.appendRecord(m_theirs->record(slot.theirs));
    }
    return merged;
}

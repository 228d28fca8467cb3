#include "vault/vaultmerge.h"

#include <QCoreApplication>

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
// of it in order. Stores may be null. The rows are grouped in an open-addressing table of the
// keys' hashes, each group a chain through the rows in the order they were put in (side by side,
// row by row), so that no row costs more than a hash, a probe and one comparison of its key.
template <typename Group>
void forEachKey(const std::array<const EntryStore *, Sides> &stores, Group group,
                const std::array<const Rows *, Sides> &only = {})
{
    struct Item
    {
        qint32 side;
        qint32 row;
        qint32 next = -1;
    };
    struct Slot
    {
        size_t hash = 0;
        qint32 first = -1;
        qint32 last = -1;
    };
    std::vector<Item> items;
    // The rows of a store, or only those given.
    const auto rowCount = [&](size_t side) {
        return only[side] ? qint32(only[side]->size())
                          : (stores[side] ? qint32(stores[side]->count()) : 0);
    };
    const auto rowAt = [&](size_t side, qint32 index) {
        return only[side] ? qint32((*only[side])[size_t(index)]) : index;
    };
    size_t total = 0;
    for (size_t side = 0; side < Sides; ++side)
        total += size_t(rowCount(side));
    items.reserve(total);
    size_t capacity = 16;
    while (capacity < 2 * total)
        capacity *= 2;
    std::vector<Slot> table(capacity);
    std::vector<qint32> order; // the slots in use, in the order their keys first came
    order.reserve(total);
    for (qint32 side = 0; side < Sides; ++side) {
        const EntryStore *store = stores[size_t(side)];
        for (qint32 index = 0; index < rowCount(size_t(side)); ++index) {
            const qint32 row = rowAt(size_t(side), index);
            const QByteArrayView user = store->bytes(row, EntryStore::Username);
            const QByteArrayView location = store->bytes(row, EntryStore::Location);
            const size_t hash = qHashMulti(0, user, location);
            const auto item = qint32(items.size());
            items.push_back({ side, row });
            for (size_t at = hash & (capacity - 1);; at = (at + 1) & (capacity - 1)) {
                Slot &slot = table[at];
                if (slot.first < 0) {
                    slot = { hash, item, item };
                    order.push_back(qint32(at));
                    break;
                }
                const Item &first = items[size_t(slot.first)];
                if (slot.hash == hash
                    && sameKey(*stores[size_t(first.side)], first.row, *store, row)) {
                    items[size_t(slot.last)].next = item;
                    slot.last = item;
                    break;
                }
            }
        }
    }

    std::array<Rows, Sides> rows;
    for (const qint32 at : order) {
        for (Rows &side : rows)
            side.clear();
        for (qint32 item = table[size_t(at)].first; item >= 0; item = items[size_t(item)].next)
            rows[size_t(items[size_t(item)].side)].push_back(items[size_t(item)].row);
        group(rows);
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

// The rows the three versions hold alike and in step: walked side by side, record by record,
// and where they part, brought into step again at the nearest base record that mine and theirs
// both still hold a little further on. Versions that only made some changes are mostly in step,
// so that only the rows around the changes are left for the merge by keys; an entry that moved
// far is left to it too. aligned gets mine's rows that stand as they were on all sides, left each
// side's other rows.
constexpr qsizetype StepWindow = 32;

void alignInStep(const std::array<const EntryStore *, Sides> &stores,
                 std::vector<bool> *alignedMine, std::vector<bool> *alignedTheirs,
                 std::array<Rows, Sides> *left)
{
    // Records of other lengths are told apart without reading them.
    const auto same = [&](size_t side, qsizetype row, qsizetype baseRow) {
        return stores[side]->record(row) == stores[0]->record(baseRow);
    };
    // The first row at or after from, within the window, where the side holds the base row.
    const auto ahead = [&](size_t side, qsizetype from, qsizetype baseRow) -> qsizetype {
        const qsizetype end = std::min(from + StepWindow, stores[side]->count());
        for (qsizetype row = from; row < end; ++row) {
            if (same(side, row, baseRow))
                return row;
        }
        return -1;
    };
    std::array<qsizetype, Sides> at = { 0, 0, 0 };
    const auto leave = [&](size_t side, qsizetype until) {
        for (; at[side] < until; ++at[side])
            (*left)[side].push_back(at[side]);
    };
    while (at[0] < stores[0]->count() && at[1] < stores[1]->count() && at[2] < stores[2]->count()) {
        if (same(1, at[1], at[0]) && same(2, at[2], at[0])) {
            (*alignedMine)[size_t(at[1])] = true;
            (*alignedTheirs)[size_t(at[2])] = true;
            ++at[0];
            ++at[1];
            ++at[2];
            continue;
        }
        qsizetype mineAt = -1;
        qsizetype theirsAt = -1;
        qsizetype baseAt = at[0];
        const qsizetype baseEnd = std::min(at[0] + StepWindow, stores[0]->count());
        for (; baseAt < baseEnd; ++baseAt) {
            mineAt = ahead(1, at[1], baseAt);
            theirsAt = mineAt < 0 ? -1 : ahead(2, at[2], baseAt);
            if (theirsAt >= 0)
                break;
        }
        if (theirsAt < 0)
            break;
        leave(0, baseAt);
        leave(1, mineAt);
        leave(2, theirsAt);
    }
    for (size_t side = 0; side < Sides; ++side)
        leave(side, stores[side]->count());
}

void unpaired(const Rows &rows, const std::vector<bool> &paired, Rows *left)
{
    left->clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!paired[i])
            left->push_back(rows[i]);
    }
}

} // namespace

QString VaultMerge::Difference::summary() const
{
    if (total() == 0)
        return tr("no changes");
    return tr("%1 added, %2 changed, %3 removed").arg(added).arg(changed).arg(removed);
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

    // What the three hold alike and in step stands; only the rest is merged by keys.
    std::array<Rows, Sides> left;
    std::array<const Rows *, Sides> only = {};
    if (base) {
        std::vector<bool> alignedMine(size_t(mine.count()));
        std::vector<bool> alignedTheirs(size_t(theirs.count()));
        alignInStep({ base, &mine, &theirs }, &alignedMine, &alignedTheirs, &left);
        for (qsizetype row = 0; row < mine.count(); ++row) {
            if (alignedMine[size_t(row)])
                mineSlots[size_t(row)] = { row, -1, -1 };
        }
        only = { &left[0], &left[1], &left[2] };
    }

    Rows mineOf, theirsOf, partner, mineAdded, theirsAdded;
    std::vector<bool> theirsPaired, paired;
    forEachKey(
        { base, &mine, &theirs },
        [&](const std::array<Rows, Sides> &rows) {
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

            // Added on either side: the same entry added on both is taken once, different ones
            // under the same user name and location conflict, and the rest are taken.
            unpaired(rows[1], paired, &mineAdded);
            unpaired(rows[2], theirsPaired, &theirsAdded);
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
        },
        only);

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
    merged.reserveRecords(qsizetype(m_slots.size()),
                          m_mine->recordBytes() + m_theirs->recordBytes() / 8 + 64);
    for (const Slot &slot : m_slots) {
        const Choice choice
            = slot.conflict < 0 ? Choice::KeepBoth : choices.value(slot.conflict, Choice::KeepBoth);
        if (slot.mine >= 0 && choice != Choice::KeepTheirs)
            merged.appendRecord(*m_mine, slot.mine);
        if (slot.theirs >= 0 && choice != Choice::KeepMine)
            merged.appendRecord(*m_theirs, slot.theirs);
    }
    return merged;
}

// The merge on any three versions: the input is cut at its first two NUL bytes into a base, mine
// and theirs, each read as a vault file's records. Besides not crashing, a side merged with an
// unchanged other side comes through as it is, the merge is symmetric up to the conflicts'
// choices, and nothing either side holds is lost unless the other deleted it as it was.

#include "vault/entrystore.h"
#include "vault/vaultmerge.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "merge broken: %s\n", what);
    std::abort();
}

QList<QByteArray> recordsOf(const EntryStore &store)
{
    QList<QByteArray> records;
    for (qsizetype row = 0; row < store.count(); ++row)
        records.append(store.record(row).toByteArray());
    return records;
}

std::map<QByteArray, int> countsOf(const EntryStore &store)
{
    std::map<QByteArray, int> counts;
    for (qsizetype row = 0; row < store.count(); ++row)
        ++counts[store.record(row).toByteArray()];
    return counts;
}

QList<QByteArray> sorted(QList<QByteArray> records)
{
    std::sort(records.begin(), records.end());
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EntryStore::setLockingMemory(false);
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype first = bytes.indexOf('\0');
    const qsizetype second = first < 0 ? -1 : bytes.sliced(first + 1).indexOf('\0');
    if (second < 0)
        return 0;
    // Each part gets a first line of its own, the master password's, which the records follow.
    const auto store = [](QByteArrayView part) {
        const QByteArray file = QByteArray("\r\n") + part.toByteArray();
        return EntryStore::fromFile(file);
    };
    const EntryStore base = store(bytes.first(first));
    const EntryStore mine = store(bytes.sliced(first + 1, second));
    const EntryStore theirs = store(bytes.sliced(first + 2 + second));

    if (recordsOf(VaultMerge::merge(&base, mine, base).result()) != recordsOf(mine))
        fail("mine against an unchanged base");
    const VaultMerge taking = VaultMerge::merge(&base, base, theirs);
    if (!taking.takesTheirsOnly()
        || sorted(recordsOf(taking.result())) != sorted(recordsOf(theirs)))
        fail("theirs against an unchanged mine");

    const VaultMerge forward = VaultMerge::merge(&base, mine, theirs);
    const VaultMerge backward = VaultMerge::merge(&base, theirs, mine);
    const EntryStore merged = forward.result();
    if (forward.conflicts().size() != backward.conflicts().size()
        || sorted(recordsOf(merged)) != sorted(recordsOf(backward.result())))
        fail("not symmetric");
    const auto counts = countsOf(merged);
    const auto baseCounts = countsOf(base);
    for (const EntryStore *side : { &mine, &theirs }) {
        const auto otherCounts = countsOf(side == &mine ? theirs : mine);
        for (const auto &[record, count] : countsOf(*side)) {
            const QByteArray &wanted = record;
            const auto in = [&wanted](const std::map<QByteArray, int> &of) {
                const auto found = of.find(wanted);
                return found == of.end() ? 0 : found->second;
            };
            if (in(counts) < count - std::max(0, in(baseCounts)-in(otherCounts)))
                fail("an entry was lost");
        }
    }
    // Without a base, nothing of either side is lost.
    const EntryStore twoWays = VaultMerge::merge(nullptr, mine, theirs).result();
    const auto twoWayCounts = countsOf(twoWays);
    for (const EntryStore *side : { &mine, &theirs }) {
        for (const auto &[record, count] : countsOf(*side)) {
            const auto found = twoWayCounts.find(record);
            if (found == twoWayCounts.end() || found->second < count)
                fail("a two-way merge lost an entry");
        }
    }
    return 0;
}

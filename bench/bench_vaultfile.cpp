// Writing and reading the vault stay linear in the number of entries.

#include "vault/vaultfile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Each entry's fields are built from its index, so every entry differs; the password holds the
// non-ASCII ö, so serialization must handle text beyond ASCII.
QList<Entry> makeEntries(int count)
{
    QList<Entry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        entries.append({ QStringLiteral("user%1@example.org").arg(i),
                         QStringLiteral("Passw\u00f6rd-%1").arg(i * 31),
                         QStringLiteral("https://site%1.example.org/login").arg(i) });
    }
    return entries;
}

void serialize(benchmark::State &state)
{
    const QList<Entry> entries = makeEntries(int(state.range(0)));
    // Only the last iteration's size is kept; each iteration serializes the same list, so
    // iterations times this size gives the bytes reported, and a zero marks the run as an error.
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray data = VaultFile::serialize(QStringLiteral("master"), entries);
        bytes = data.size();
        // Keeps the compiler from discarding the serialize call whose result is otherwise unused.
        benchmark::DoNotOptimize(data.constData());
    }
    if (!bytes)
        state.SkipWithError("nothing was written");
    state.SetBytesProcessed(state.iterations() * bytes);
}
// The three sizes span three orders of magnitude, so per-entry times can be compared across them.
BENCHMARK(serialize)->Arg(1000)->Arg(32767)->Arg(1000000)->Unit(benchmark::kMillisecond);

void saveAndRead(benchmark::State &state)
{
    const QList<Entry> entries = makeEntries(int(state.range(0)));
    QTemporaryDir folder;
    VaultFile vault(folder.path());
    for (auto _ : state) {
        if (!vault.save(QStringLiteral("master"), entries)) {
            state.SkipWithError("the save failed");
            break;
        }
        VaultContents contents;
        // Each iteration checks that the entries read back equal those saved, so the timing covers
        // a verified round trip; a mismatch stops the run.
        if (!vault.read(&contents) || contents.entries != entries) {
            state.SkipWithError("the vault did not read back");
            break;
        }
    }
    // Throughput is counted in entries, not bytes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(saveAndRead)->Arg(1000)->Arg(32767)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

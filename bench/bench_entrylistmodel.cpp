// Sorting and adding rows in the entry list stay fast for long lists.

#include "mainwindow/entrylistmodel.h"

#include <QCollator>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

// Builds the same lists on every run from a fixed linear congruential sequence seeded with 12345,
// which wraps modulo 2^32 as a quint32. User names take 1,000,003 values, so repeats appear among
// a million rows; locations are unique by index.
QList<Entry> makeEntries(int count)
{
    QList<Entry> entries;
    entries.reserve(count);
    quint32 seed = 12345;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        entries.append({ QStringLiteral("user%1").arg(seed % 1000003),
                         QStringLiteral("Pw-%1").arg(seed % 7919),
                         QStringLiteral("https://site%1.example.org/").arg(i) });
    }
    return entries;
}

// Compares each neighbouring pair with a case-insensitive US English collator. An empty or one-row
// model counts as sorted.
bool isSorted(const EntryListModel &model, int key)
{
    QCollator collator(QLocale(QLocale::English, QLocale::UnitedStates));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (int row = 1; row < model.count(); ++row) {
        if (collator.compare(model.text(row - 1, key), model.text(row, key)) > 0)
            return false;
    }
    return true;
}

// Only setSortState is timed: building the model and checking the order run with the timer paused,
// so the check costs nothing in the figure.
void sortByColumn(benchmark::State &state)
{
    const QList<Entry> entries = makeEntries(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        EntryListModel model;
        model.appendEntries(entries);
        state.ResumeTiming();
        model.setSortState(true, EntryListModel::UsernameColumn, Qt::AscendingOrder);
        state.PauseTiming();
        if (model.count() != entries.size() || !isSorted(model, EntryListModel::UsernameColumn))
            state.SkipWithError("the list is not sorted");
        state.ResumeTiming();
    }
    // Items processed are iterations times rows, which reports rows sorted per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(sortByColumn)->Arg(1000)->Arg(32767)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The model is filled and sorted once, outside the loop, so each iteration times one addEntry into
// a sorted list that grows by a row. The order is checked once, after all additions.
void addWhileSorted(benchmark::State &state)
{
    EntryListModel model;
    model.appendEntries(makeEntries(int(state.range(0))));
    model.setSortState(true, EntryListModel::UsernameColumn, Qt::AscendingOrder);
    int added = 0;
    for (auto _ : state) {
        model.addEntry(
            { QStringLiteral("user%1").arg(added * 7919 % 1000003), QString(), QString() });
        ++added;
    }
    if (!isSorted(model, EntryListModel::UsernameColumn))
        state.SkipWithError("an added row is out of place");
}
BENCHMARK(addWhileSorted)->Arg(1000)->Arg(32767)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // A Qt application object exists for the whole run, before any benchmark builds a model.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

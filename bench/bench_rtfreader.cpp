// The help document's reader keeps to time and memory in proportion to the document, for the
// shapes that cost most: many formatting runs in one paragraph, deeply nested groups, and many
// paragraphs.

#include "presentation/rtfreader.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

enum Shape { Runs, NestedGroups, Paragraphs };

QByteArray document(Shape shape, qsizetype bytes)
{
    static const char *const pieces[] = { "\\b x\\b0 y", "{\\i {\\b z}\\ul w}", "\\par " };
    const QByteArray piece = pieces[shape];
    QByteArray rtf = "{\\rtf1\\ansi ";
    rtf.reserve(bytes + piece.size() + 2);
    while (rtf.size() < bytes)
        rtf += piece;
    rtf += '}';
    return rtf;
}

void readShape(benchmark::State &state)
{
    const auto shape = Shape(state.range(0));
    const QByteArray rtf = document(shape, state.range(1) * 1024 * 1024);
    int characters = 0;
    for (auto _ : state) {
        QTextDocument text;
        RtfReader::read(rtf, &text);
        characters = text.characterCount();
    }
    if (characters < 2)
        state.SkipWithError("nothing was read");
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(readShape)
    ->ArgNames({ "shape", "MiB" })
    ->ArgsProduct({ { Runs, NestedGroups, Paragraphs }, { 5, 50 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Throughput of parseContent on generated scripts of growing length. The
// interpreter must stay linear in the length of the script: after the runs
// the time of 1,000,000 lines is compared with that of 100,000 lines.
#include "bench/BenchEnvironment.h"
#include "bench/BenchHost.h"
#include "bench/TimeKeepingReporter.h"
#include "host/Host.h"
#include "host/interpreter/parseContent.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// A realistic mix, ten lines a round: comments, directives with tabs and
// trailing comments, unknown words and blank-only lines, all ended by CR LF.
QString GenerateScript(int lineCount)
{
    static const char* const round[] = {
        "# Moxlet settings, part %1\r\n",
        "TITLE 'Moxlet %1' # shown in the taskbar\r\n",
        "\tRESTRICTMOVE\tNOMOVE\r\n",
        "   \t  \r\n",
        "CACHELEVEL 2\r\n",
        "SETMASKCOLOR 16711935\r\n",
        "statusLabel.CAPTION = 'line %1'\r\n",
        "RESTRICTMOVE ZEL.RMVerticalOnly\r\n",
        "\t\tFROBNICATE 12 'twelve'\r\n",
        "  #\tindented comment %1\r\n",
    };
    constexpr int roundLength = sizeof(round) / sizeof(round[0]);
    QString script;
    script.reserve(static_cast<qsizetype>(lineCount) * 28);
    for (int i = 0; i < lineCount; ++i) {
        const QString line = QString::fromLatin1(round[i % roundLength]);
        script += line.contains(QLatin1String("%1")) ? line.arg(i) : line;
    }
    return script;
}

void BM_parseContent(benchmark::State& state)
{
    const int lineCount = static_cast<int>(state.range(0));
    const QString script = GenerateScript(lineCount);
    BenchHost bench;
    for (auto _ : state)
        parseContent(bench.host(), script);
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lineCount), benchmark::Counter::kIsIterationInvariantRate);
    if (!bench.host().diagnostics.empty())
        state.SkipWithError("the generated script gave diagnostics");
}

BENCHMARK(BM_parseContent)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

constexpr double LargestRatio = 13.0;

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    PrepareBenchEnvironment(home);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QApplication app(argc, argv);

    TimeKeepingReporter reporter(TimeKeepingReporter::RunKey::Arguments, benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double small = reporter.seconds("100000");
    const double large = reporter.seconds("1000000");
    if (small <= 0.0 || large <= 0.0)
        return 0;
    const double ratio = large / small;
    std::printf("time ratio 1,000,000 / 100,000 lines: %.2f (at most %.0f)\n", ratio, LargestRatio);
    return ratio <= LargestRatio ? 0 : 1;
}

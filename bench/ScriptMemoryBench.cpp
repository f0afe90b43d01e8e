// Peak memory of scripts that are large or deep: a large script file loaded
// and run must stay within a small multiple of its own bytes above what the
// host held before, and a 4 MB line of 100 nested UC calls within 250 MB for
// the whole process. Peaks are the kernel's high-water mark of resident
// memory, reset before each run.
#include "bench/BenchEnvironment.h"
#include "bench/BenchHost.h"
#include "host/Host.h"
#include "host/fetch/DocumentLoader.h"
#include "host/interpreter/parseContent.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace {

// Resident memory in bytes: now, or the highest since the last reset.
double ResidentBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(std::string(field).size())) * 1024.0;
    }
    return 0.0;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

QString WriteFile(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir::homePath() + '/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Lines as scripts have them, with comments, tabs and directives, about
// 64 MB in all.
QByteArray LargeScript()
{
    static const char* const round[] = {
        "# Moxlet settings, part %1\r\n",
        "TITLE 'Moxlet %1' # shown in the taskbar\r\n",
        "\tRESTRICTMOVE\tNOMOVE\r\n",
        "CACHELEVEL 2\r\n",
        "statusLabel.CAPTION = 'line %1 of a long script, with some words to it'\r\n",
        "\t\tFROBNICATE 12 'twelve'\r\n",
    };
    QByteArray script;
    constexpr qsizetype Size = 64 * 1024 * 1024;
    script.reserve(Size + 200);
    for (int i = 0; script.size() < Size; ++i)
        script += QByteArray(round[i % std::size(round)]).replace("%1", QByteArray::number(i));
    return script;
}

// One line: TITLE with 100 nested UC calls round a 4 MB quoted text.
QByteArray NestedCallLine()
{
    constexpr int Depth = 100;
    QByteArray line = "TITLE ";
    for (int i = 0; i < Depth; ++i)
        line += "UC(";
    line += '\'' + QByteArray(4 * 1024 * 1024, 'a') + '\'';
    line += QByteArray(Depth, ')');
    return line + "\r\n";
}

void LoadAndRun(benchmark::State& state, const QByteArray& bytes, const char* name)
{
    const QString path = WriteFile(QString::fromLatin1(name), bytes);
    if (path.isEmpty()) {
        state.SkipWithError("the script could not be written");
        return;
    }
    for (auto _ : state) {
        BenchHost bench;
        const double before = ResidentBytes("VmRSS:");
        ResetPeak();
        parseContent(bench.host(), LoadDocument(bench.host(), path));
        const double peak = ResidentBytes("VmHWM:");
        state.counters["file MB"] = bytes.size() / 1e6;
        state.counters["peak MB"] = peak / 1e6;
        state.counters["above host MB"] = (peak - before) / 1e6;
        state.counters["x file"] = (peak - before) / bytes.size();
    }
}

void BM_LargeScript(benchmark::State& state) { LoadAndRun(state, LargeScript(), "large.zel"); }
void BM_NestedCalls(benchmark::State& state) { LoadAndRun(state, NestedCallLine(), "nested.zel"); }

BENCHMARK(BM_LargeScript)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestedCalls)->Iterations(1)->Unit(benchmark::kMillisecond);

class CounterKeepingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            for (const auto& [counter, value] : run.counters)
                m_counters[run.benchmark_name() + " " + counter] = value.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double counter(const std::string& name) const
    {
        const auto found = m_counters.find(name);
        return found == m_counters.end() ? 0.0 : found->second;
    }

private:
    std::map<std::string, double> m_counters;
};

constexpr double LargestMultiple = 6.0;
constexpr double LargestNestedPeakMB = 250.0;

}

int main(int argc, char** argv)
{
    QTemporaryDir home;
    PrepareBenchEnvironment(home);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QApplication app(argc, argv);

    CounterKeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    bool within = true;
    const double multiple = reporter.counter("BM_LargeScript/iterations:1 x file");
    if (multiple > 0.0) {
        std::printf("large script: %.2f times its bytes above the host (under %.0f)\n", multiple, LargestMultiple);
        within = within && multiple < LargestMultiple;
    }
    const double nested = reporter.counter("BM_NestedCalls/iterations:1 peak MB");
    if (nested > 0.0) {
        std::printf("nested calls: %.0f MB at the peak (under %.0f)\n", nested, LargestNestedPeakMB);
        within = within && nested < LargestNestedPeakMB;
    }
    return within ? 0 : 1;
}

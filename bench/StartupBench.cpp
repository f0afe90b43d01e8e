// Time to the first mapped window and resident memory at that moment: ZEL on
// a Moxlet with a shaped bitmap window and four buttons, against a minimal
// Qt program that maps one frameless window, both under the same Xvfb.
#include "bench/BenchMoxlet.h"
#include "bench/BenchXvfb.h"
#include "bench/FirstWindow.h"
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

// After Qt's headers: Xlib defines Status and Bool.
#include "bench/BenchMap.h"

namespace {

// Shared by main and the benchmark functions, which receive only the state: main fills the three
// strings before the benchmarks run and reads the two measures afterwards.
Measure zelMeasure;
Measure minimalMeasure;
QByteArray displayName;
QString moxletLaunch;
QString homeFolder;

void TimeFirstWindows(benchmark::State& state, const QString& program, const QStringList& arguments, Measure& measure)
{
    Display* display = XOpenDisplay(displayName.constData());
    if (!display) {
        state.SkipWithError("no X display");
        return;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);
    for (auto _ : state) {
        const std::optional<FirstWindow> run = RunToFirstWindow(display, displayName, homeFolder, program, arguments);
        if (!run) {
            state.SkipWithError("the program showed no window");
            break;
        }
        state.SetIterationTime(run->seconds);
        measure.add(*run);
    }
    if (measure.runs > 0)
        state.counters["rss_kb"] = measure.meanRssKb();
    XCloseDisplay(display);
}

void BM_MinimalQtWindow(benchmark::State& state)
{
    TimeFirstWindows(state, QStringLiteral(ZEL_MINIMAL_WINDOW_PROGRAM), {}, minimalMeasure);
}

void BM_ZelShapedMoxlet(benchmark::State& state)
{
    TimeFirstWindows(state, QStringLiteral(ZEL_PROGRAM), { moxletLaunch }, zelMeasure);
}

// Manual time leaves out the kill and the wait after it. The fixed count avoids the library's
// trial runs, whose starts would also enter the sums.
BENCHMARK(BM_MinimalQtWindow)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZelShapedMoxlet)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QProcess xvfb;
    displayName = StartXvfb(xvfb, 150);
    if (displayName.isEmpty()) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return 2;
    }
    QTemporaryDir folder;
    QTemporaryDir home;
    homeFolder = home.path();
    moxletLaunch = WriteMoxlet(folder.path());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    xvfb.terminate();
    xvfb.waitForFinished(5000);

    // A benchmark that failed or was filtered out has no runs, and the means below would divide by
    // zero.
    if (zelMeasure.runs == 0 || minimalMeasure.runs == 0)
        return 1;
    // With 15 runs each, sums of 3.0 s and 2.5 s give means of 200 and 167 ms and a ratio of 1.2,
    // within the limit.
    const double timeRatio = (zelMeasure.seconds / zelMeasure.runs) / (minimalMeasure.seconds / minimalMeasure.runs);
    const double memoryRatio = (zelMeasure.rssKb / zelMeasure.runs) / (minimalMeasure.rssKb / minimalMeasure.runs);
    std::printf("time to first mapped window: ZEL %.1f ms, minimal Qt %.1f ms, ratio %.3f (limit 1.3)\n",
        1000 * zelMeasure.seconds / zelMeasure.runs, 1000 * minimalMeasure.seconds / minimalMeasure.runs, timeRatio);
    std::printf("resident memory at that moment: ZEL %.0f kB, minimal Qt %.0f kB, ratio %.3f (limit 1.25)\n",
        zelMeasure.rssKb / zelMeasure.runs, minimalMeasure.rssKb / minimalMeasure.runs, memoryRatio);
    return timeRatio < 1.3 && memoryRatio < 1.25 ? 0 : 1;
}

// Shaping from the two pictures whose outlines are long: a window from a
// 1 x 262144 column and a shaped button from a 1500 x 1500 comb of one-pixel
// teeth, each the whole way (trace, region, mask set) against the trace
// alone of the same picture. The region must grow with the outline as the
// trace does, so each shaping stays within a small multiple of its trace
// and well under a second.
#include "bench/BenchEnvironment.h"
#include "bench/BenchHost.h"
#include "bench/TimeKeepingReporter.h"
#include "host/Host.h"
#include "host/window/Regions.h"
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

QImage MakeColumn()
{
    QImage picture(1, 262144, QImage::Format_RGB32);
    picture.fill(qRgb(40, 90, 160));
    picture.setPixel(0, 0, qRgb(254, 1, 254));
    return picture;
}

// One-pixel teeth hang from a two-pixel spine, one pixel apart.
QImage MakeComb()
{
    constexpr int Side = 1500;
    QImage picture(Side, Side, QImage::Format_RGB32);
    picture.fill(qRgb(254, 1, 254));
    for (int y = 1; y < Side - 1; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 1; x < Side - 1; ++x) {
            if (y <= 2 || x % 2 == 1)
                row[x] = qRgb(40, 90, 160);
        }
    }
    return picture;
}

const QImage& Column()
{
    static const QImage column = MakeColumn();
    return column;
}

const QImage& Comb()
{
    static const QImage comb = MakeComb();
    return comb;
}

void Trace(benchmark::State& state, const QImage& picture)
{
    size_t points = 0;
    for (auto _ : state) {
        const std::vector<OutlinePoint> outline = TraceOutline(picture);
        points = outline.size();
        benchmark::DoNotOptimize(outline.data());
    }
    state.counters["points"] = static_cast<double>(points);
}

void BM_TraceColumn(benchmark::State& state) { Trace(state, Column()); }
void BM_TraceComb(benchmark::State& state) { Trace(state, Comb()); }

void BM_ShapeFormFromColumn(benchmark::State& state)
{
    BenchHost bench;
    Form& form = *bench.host().frmMain;
    for (auto _ : state)
        ShapeFormFromPicture(bench.host(), form, Column());
}

void BM_ShapeButtonFromComb(benchmark::State& state)
{
    BenchHost bench;
    Control* button = bench.host().frmMain->createControl(ControlKind::ShpButton, 1);
    if (!button) {
        state.SkipWithError("no shaped button on this platform");
        return;
    }
    button->setWidth(Comb().width());
    button->setHeight(Comb().height());
    for (auto _ : state)
        ShapeButtonFromPicture(*button, Comb());
}

BENCHMARK(BM_TraceColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShapeFormFromColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceComb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShapeButtonFromComb)->Unit(benchmark::kMillisecond);

constexpr double LargestRatio = 5.0;
constexpr double LongestShaping = 0.5; // seconds

// True when the shaping is within bounds; prints the figures either way.
bool WithinBounds(const TimeKeepingReporter& reporter, const char* shaping, const char* trace)
{
    const double shape = reporter.seconds(shaping);
    const double alone = reporter.seconds(trace);
    if (shape <= 0.0 || alone <= 0.0)
        return true;
    const double ratio = shape / alone;
    std::printf("%s %.1f ms, %s %.1f ms, ratio %.2f (under %.0f, shaping under %.0f ms)\n", shaping, shape * 1e3, trace,
        alone * 1e3, ratio, LargestRatio, LongestShaping * 1e3);
    return ratio < LargestRatio && shape < LongestShaping;
}

}

int main(int argc, char** argv)
{
    QTemporaryDir home;
    PrepareBenchEnvironment(home);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QApplication app(argc, argv);

    TimeKeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const bool column = WithinBounds(reporter, "BM_ShapeFormFromColumn", "BM_TraceColumn");
    const bool comb = WithinBounds(reporter, "BM_ShapeButtonFromComb", "BM_TraceComb");
    return column && comb ? 0 : 1;
}

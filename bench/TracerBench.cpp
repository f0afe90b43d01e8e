// TraceOutline with its start scan on a 4096 x 4096 skin whose shape fills
// most of the picture, against one plain pass that reads every pixel of the
// same picture. The tracer reads pixels from memory and touches little more
// than the outline, so it must stay within a small multiple of that pass.
#include "bench/TimeKeepingReporter.h"
#include "host/window/Regions.h"
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

constexpr int Side = 4096;

// A rounded rectangle on a background colour of its own, as skins are
// drawn, in the 32-bit format that bitmaps and opaque PNGs decode to.
QImage MakeSkin()
{
    QImage picture(Side, Side, QImage::Format_RGB32);
    picture.fill(qRgb(254, 1, 254));
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 90, 160));
    painter.drawRoundedRect(QRect(8, 8, Side - 16, Side - 16), 512, 512);
    return picture;
}

const QImage& Skin()
{
    static const QImage skin = MakeSkin();
    return skin;
}

void BM_ReadEveryPixel(benchmark::State& state)
{
    const QImage& picture = Skin();
    const int width = picture.width();
    const int height = picture.height();
    for (auto _ : state) {
        quint64 sum = 0;
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            for (int x = 0; x < width; ++x)
                sum += row[x];
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_TraceOutline(benchmark::State& state)
{
    const QImage& picture = Skin();
    size_t points = 0;
    for (auto _ : state) {
        const std::vector<OutlinePoint> outline = TraceOutline(picture);
        points = outline.size();
        benchmark::DoNotOptimize(outline.data());
    }
    state.counters["points"] = static_cast<double>(points);
    if (points < 4)
        state.SkipWithError("the skin gave no outline");
}

BENCHMARK(BM_ReadEveryPixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceOutline)->Unit(benchmark::kMillisecond);

constexpr double LargestRatio = 3.0;

}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TimeKeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double trace = reporter.seconds("BM_TraceOutline");
    const double pass = reporter.seconds("BM_ReadEveryPixel");
    if (trace <= 0.0 || pass <= 0.0)
        return 0;
    const double ratio = trace / pass;
    std::printf(
        "TraceOutline %.3f ms, plain pass %.3f ms, ratio %.3f (under %.0f)\n", trace * 1e3, pass * 1e3, ratio, LargestRatio);
    return ratio < LargestRatio ? 0 : 1;
}

// Building the mask image and the alpha overlay's region from a decoded
// 2048 x 2048 ARGB32 picture, against one plain pass that reads every pixel
// of the same picture, in the same run.
#include "host/window/AlphaWindow.h"
#include "host/window/ClipChildren.h"
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

const QRgb MaskRgb = qRgb(254, 1, 254);

// A skin as designers draw them: a rounded opaque panel over a soft shadow.
QImage Skin()
{
    QImage picture(2048, 2048, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 32; ++i) {
        painter.setBrush(QColor(0, 0, 0, 3));
        painter.drawRoundedRect(QRectF(40 + i, 40 + i, 1980 - 2 * i, 1980 - 2 * i), 120, 120);
    }
    painter.setBrush(QColor(40, 90, 170));
    painter.drawRoundedRect(QRectF(64, 64, 1900, 1900), 100, 100);
    painter.end();
    return picture;
}

const QImage& Picture()
{
    static const QImage picture = Skin();
    return picture;
}

double maskSeconds = 0;
double plainSeconds = 0;

void BM_MaskImageAndOverlay(benchmark::State& state)
{
    const QImage& picture = Picture();
    for (auto _ : state) {
        const QImage mask = BuildMaskImage(picture, MaskRgb);
        const QRegion overlay = MaskRegion(mask, MaskRgb);
        benchmark::DoNotOptimize(overlay.rectCount());
    }
}

// The plain pass: every pixel read once and tested as the mask tests it.
void BM_PlainPass(benchmark::State& state)
{
    const QImage& picture = Picture();
    for (auto _ : state) {
        uint32_t opaque = 0;
        for (int y = 0; y < picture.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                opaque += (row[x] >> 24) == 0xffu;
        }
        benchmark::DoNotOptimize(opaque);
    }
}

BENCHMARK(BM_MaskImageAndOverlay)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond)->MinTime(1.0);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const double perIteration = run.GetAdjustedRealTime();
            if (run.benchmark_name().find("MaskImage") != std::string::npos)
                maskSeconds = perIteration;
            else if (run.benchmark_name().find("PlainPass") != std::string::npos)
                plainSeconds = perIteration;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (plainSeconds <= 0)
        return 1;
    const double ratio = maskSeconds / plainSeconds;
    std::printf("mask image and overlay %.2f ms, plain pass %.2f ms\n", maskSeconds, plainSeconds);
    std::printf("mask ratio %.3f\n", ratio);
    return ratio < 3.0 ? 0 : 1;
}

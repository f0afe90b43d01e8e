// Time to the mapped window for a Moxlet of 10,000 text buttons on a bitmap
// background, against a plain Qt program that makes the same push buttons,
// the two started in turn under one Xvfb so that both meet the same load.
#include "bench/BenchXvfb.h"
#include "bench/FirstWindow.h"
#include "bench/ObjectGrid.h"
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

Measure zelMeasure;
Measure plainMeasure;
XvfbBenchRun bench;

QByteArray ButtonBlock(int n)
{
    const QRect place = GridButtonPlace(n);
    return "OBJECT BUTTON\r\nNAME b" + QByteArray::number(n) + "\r\nTYPE TEXT\r\nCAPTION '" + GridButtonCaption(n).toLatin1()
        + "'\r\nLEFT " + QByteArray::number(place.left()) + "\r\nTOP " + QByteArray::number(place.top()) + "\r\nWIDTH "
        + QByteArray::number(place.width()) + "\r\nHEIGHT " + QByteArray::number(place.height()) + "\r\nENDOBJECT\r\n";
}

// A plain grey skin that keeps the whole window, and the script of 90,000
// lines that puts the buttons on it.
QString WriteMoxlet(const QString& folder)
{
    QImage skin(GridWindowWidth, GridWindowHeight, QImage::Format_RGB32);
    skin.fill(QColor(90, 90, 110));
    skin.save(folder + "/skin.bmp", "BMP");
    QFile script(folder + "/objects.zel");
    script.open(QIODevice::WriteOnly);
    script.write("TITLE 'Objects bench'\r\n"
                 "OBJECT FORM\r\nNAME main\r\nBITMAP 'skin.bmp'\r\nSETSHAPEBMP\r\nENDOBJECT\r\n");
    for (int n = 0; n < GridButtonCount; ++n)
        script.write(ButtonBlock(n));
    script.close();
    QFile launch(folder + "/objects.txt");
    launch.open(QIODevice::WriteOnly);
    launch.write("objects.zel\r\n");
    return launch.fileName();
}

bool Add(Measure& measure, const std::optional<FirstWindow>& run)
{
    if (run)
        measure.add(*run);
    return run.has_value();
}

// Each iteration starts the plain program, then ZEL; the iteration's time is
// ZEL's.
void BM_ObjectsAlternating(benchmark::State& state)
{
    Display* display = XOpenDisplay(bench.display.constData());
    if (!display) {
        state.SkipWithError("no X display");
        return;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    for (auto _ : state) {
        const bool plainShown = Add(
            plainMeasure, RunToFirstWindow(display, bench.display, bench.home, QStringLiteral(ZEL_PLAIN_BUTTONS_PROGRAM), {}));
        const std::optional<FirstWindow> zel
            = RunToFirstWindow(display, bench.display, bench.home, QStringLiteral(ZEL_PROGRAM), { bench.launch });
        if (!plainShown || !Add(zelMeasure, zel)) {
            state.SkipWithError("a program showed no window");
            break;
        }
        state.SetIterationTime(zel->seconds);
    }
    if (zelMeasure.runs > 0 && plainMeasure.runs > 0) {
        state.counters["plain_ms"] = plainMeasure.meanMs();
        state.counters["zel_rss_kb"] = zelMeasure.meanRssKb();
        state.counters["plain_rss_kb"] = plainMeasure.meanRssKb();
    }
    XCloseDisplay(display);
}

BENCHMARK(BM_ObjectsAlternating)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!RunBenchmarksUnderXvfb(argc, argv, 250, WriteMoxlet, bench))
        return 2;
    if (zelMeasure.runs == 0 || plainMeasure.runs == 0)
        return 1;
    const double ratio = zelMeasure.meanMs() / plainMeasure.meanMs();
    std::printf("time to the mapped window: ZEL %.1f ms, plain Qt %.1f ms\n", zelMeasure.meanMs(), plainMeasure.meanMs());
    std::printf("resident memory per button: ZEL %.2f kB, plain Qt %.2f kB\n", zelMeasure.meanRssKb() / GridButtonCount,
        plainMeasure.meanRssKb() / GridButtonCount);
    std::printf("objects ratio %.3f (limit 1.3)\n", ratio);
    return ratio < 1.3 ? 0 : 1;
}

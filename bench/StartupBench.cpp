// Time to the first mapped window and resident memory at that moment: ZEL on
// a Moxlet with a shaped bitmap window and four buttons, against a minimal
// Qt program that maps one frameless window, both under the same Xvfb.
#include "bench/BenchXvfb.h"
#include "bench/FirstWindow.h"
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

Measure zelMeasure;
Measure minimalMeasure;
XvfbBenchRun bench;

// A skin bitmap (a rounded shape on a magenta background) and a script with
// four buttons on it.
QString WriteMoxlet(const QString& folder)
{
    QImage skin(320, 200, QImage::Format_RGB32);
    skin.fill(QColor(255, 0, 255));
    QPainter painter(&skin);
    painter.setBrush(QColor(40, 90, 160));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRect(4, 4, 312, 192), 40, 40);
    painter.end();
    skin.save(folder + "/skin.bmp", "BMP");
    QImage button(48, 24, QImage::Format_RGB32);
    button.fill(QColor(200, 200, 200));
    button.save(folder + "/button.bmp", "BMP");

    QFile script(folder + "/bench.zel");
    script.open(QIODevice::WriteOnly);
    script.write("TITLE 'Start-up bench'\r\n"
                 "OBJECT FORM\r\nNAME main\r\nBITMAP 'skin.bmp'\r\nSETSHAPEBMP\r\nENDOBJECT\r\n");
    for (int i = 0; i < 4; ++i) {
        const QByteArray n = QByteArray::number(i);
        script.write("OBJECT BUTTON\r\nNAME b" + n + "\r\nTYPE " + (i % 2 ? "GRAPHICAL" : "TEXT") + "\r\nCAPTION 'Button " + n
            + "'\r\nLEFT " + QByteArray::number(20 + i * 70) + "\r\nTOP 80\r\n" + (i % 2 ? "BITMAP 'button.bmp'\r\n" : "")
            + "ENDOBJECT\r\n");
    }
    script.close();
    QFile launch(folder + "/bench.txt");
    launch.open(QIODevice::WriteOnly);
    launch.write("bench.zel\r\n");
    return launch.fileName();
}

void RunToFirstWindow(benchmark::State& state, const QString& program, const QStringList& arguments, Measure& measure)
{
    Display* display = XOpenDisplay(bench.display.constData());
    if (!display) {
        state.SkipWithError("no X display");
        return;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    for (auto _ : state) {
        const std::optional<FirstWindow> run = RunToFirstWindow(display, bench.display, bench.home, program, arguments);
        if (!run) {
            state.SkipWithError("the program showed no window");
            break;
        }
        state.SetIterationTime(run->seconds);
        measure.add(*run);
    }
    if (measure.runs > 0)
        state.counters["rss_kb"] = measure.rssKb / measure.runs;
    XCloseDisplay(display);
}

void BM_MinimalQtWindow(benchmark::State& state)
{
    RunToFirstWindow(state, QStringLiteral(ZEL_MINIMAL_WINDOW_PROGRAM), {}, minimalMeasure);
}

void BM_ZelShapedMoxlet(benchmark::State& state)
{
    RunToFirstWindow(state, QStringLiteral(ZEL_PROGRAM), { bench.launch }, zelMeasure);
}

BENCHMARK(BM_MinimalQtWindow)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZelShapedMoxlet)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!RunBenchmarksUnderXvfb(argc, argv, 150, WriteMoxlet, bench))
        return 2;
    if (zelMeasure.runs == 0 || minimalMeasure.runs == 0)
        return 1;
    const double timeRatio = (zelMeasure.seconds / zelMeasure.runs) / (minimalMeasure.seconds / minimalMeasure.runs);
    const double memoryRatio = (zelMeasure.rssKb / zelMeasure.runs) / (minimalMeasure.rssKb / minimalMeasure.runs);
    std::printf("time to first mapped window: ZEL %.1f ms, minimal Qt %.1f ms, ratio %.3f (limit 1.3)\n",
        1000 * zelMeasure.seconds / zelMeasure.runs, 1000 * minimalMeasure.seconds / minimalMeasure.runs, timeRatio);
    std::printf("resident memory at that moment: ZEL %.0f kB, minimal Qt %.0f kB, ratio %.3f (limit 1.25)\n",
        zelMeasure.rssKb / zelMeasure.runs, minimalMeasure.rssKb / minimalMeasure.runs, memoryRatio);
    return timeRatio < 1.3 && memoryRatio < 1.25 ? 0 : 1;
}

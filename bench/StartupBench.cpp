// Time to the first mapped window and resident memory at that moment: ZEL on
// a Moxlet with a shaped bitmap window and four buttons, against a minimal
// Qt program that maps one frameless window, both under the same Xvfb.
#include "bench/BenchXvfb.h"
#include "bench/ProcessMemory.h"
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

// Sums over the runs that mapped a window. A failed run adds to no field, so dividing by runs
// gives true means.
struct Measure {
    double seconds = 0;
    double rssKb = 0;
    int runs = 0;
};
// Shared by main and the benchmark functions, which receive only the state: main fills the three
// strings before the benchmarks run and reads the two measures afterwards.
Measure zelMeasure;
Measure minimalMeasure;
QByteArray displayName;
QString moxletLaunch;
QString homeFolder;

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
    // Ended by hand because the picture is saved while the painter is still in scope.
    painter.end();
    skin.save(folder + "/skin.bmp", "BMP");
    QImage button(48, 24, QImage::Format_RGB32);
    button.fill(QColor(200, 200, 200));
    button.save(folder + "/button.bmp", "BMP");

    QFile script(folder + "/bench.zel");
    script.open(QIODevice::WriteOnly);
    script.write("TITLE 'Start-up bench'\r\n"
                 "OBJECT FORM\r\nNAME main\r\nBITMAP 'skin.bmp'\r\nSETSHAPEBMP\r\nENDOBJECT\r\n");
    // Even buttons are TEXT, odd ones GRAPHICAL with a bitmap. LEFT runs 20, 90, 160, 230, so the
    // 48-pixel pictures stay apart.
    for (int i = 0; i < 4; ++i) {
        const QByteArray n = QByteArray::number(i);
        script.write("OBJECT BUTTON\r\nNAME b" + n + "\r\nTYPE " + (i % 2 ? "GRAPHICAL" : "TEXT") + "\r\nCAPTION 'Button " + n
            + "'\r\nLEFT " + QByteArray::number(20 + i * 70) + "\r\nTOP 80\r\n" + (i % 2 ? "BITMAP 'button.bmp'\r\n" : "")
            + "ENDOBJECT\r\n");
    }
    // Closing writes out what QFile still buffers; the launch file is closed by its destructor on
    // return.
    script.close();
    QFile launch(folder + "/bench.txt");
    launch.open(QIODevice::WriteOnly);
    launch.write("bench.zel\r\n");
    return launch.fileName();
}

// Waits for a MapNotify of a new top-level window; false after 20 s.
bool WaitForMap(Display* display)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000) {
        // Xlib's own queue is emptied before poll, which sees only the socket and would sleep over
        // events already read from it.
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify)
                return true;
        }
        // The 100 ms limit brings the loop back to its 20 s check even when no event arrives.
        pollfd fd { ConnectionNumber(display), POLLIN, 0 };
        poll(&fd, 1, 100);
    }
    return false;
}

// Starts the program afresh in each iteration, times it up to its first MapNotify, reads its
// memory while it still runs, then kills it. Only completed runs reach measure.
void RunToFirstWindow(benchmark::State& state, const QString& program, const QStringList& arguments, Measure& measure)
{
    Display* display = XOpenDisplay(displayName.constData());
    if (!display) {
        state.SkipWithError("no X display");
        return;
    }
    // On the root window this mask reports the mapping of its direct children, whichever client
    // made them, so the child process needs no cooperation.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);
    for (auto _ : state) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", QString::fromLatin1(displayName));
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("HOME", homeFolder);
        // If set, this variable would override HOME for Qt's data location and lead out of the
        // temporary home.
        environment.remove("XDG_DATA_HOME");
        process.setProcessEnvironment(environment);
        // Taken before the start, so that creating the process and loading its libraries count.
        const auto start = std::chrono::steady_clock::now();
        process.start(program, arguments);
        // On failure the break destroys the QProcess, which kills a program still running.
        if (!process.waitForStarted(10000) || !WaitForMap(display)) {
            state.SkipWithError("the program showed no window");
            break;
        }
        // Taken before the memory is read, so that reading /proc adds nothing to the time.
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        measure.seconds += elapsed;
        measure.rssKb += static_cast<double>(ResidentKb(static_cast<pid_t>(process.processId())));
        ++measure.runs;
        process.kill();
        process.waitForFinished(10000);
        // Discards events left over from this run; a second MapNotify among them would pass for
        // the next run's window.
        XSync(display, True);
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
    RunToFirstWindow(state, QStringLiteral(ZEL_PROGRAM), { moxletLaunch }, zelMeasure);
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

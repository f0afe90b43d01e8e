#include "bench/FirstWindow.h"

#include "bench/BenchXvfb.h"
#include "bench/ProcessMemory.h"
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

// After Qt's headers: Xlib defines Status and Bool.
#include "bench/BenchMap.h"

std::optional<FirstWindow> RunToFirstWindow(
    XDisplay* display, const QByteArray& displayName, const QString& home, const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", QString::fromLatin1(displayName));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("HOME", home);
    environment.remove("XDG_DATA_HOME");
    process.setProcessEnvironment(environment);
    XSync(display, True);
    const auto start = std::chrono::steady_clock::now();
    process.start(program, arguments);
    std::optional<FirstWindow> result;
    if (process.waitForStarted(10000) && WaitForMap(display) != None) {
        result = FirstWindow {};
        result->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result->rssKb = ResidentKb(process.processId());
    }
    process.kill();
    process.waitForFinished(10000);
    XSync(display, True);
    return result;
}

void Measure::add(const FirstWindow& run)
{
    seconds += run.seconds;
    rssKb += static_cast<double>(run.rssKb);
    ++runs;
}

bool RunBenchmarksUnderXvfb(
    int& argc, char** argv, int firstDisplay, const std::function<QString(const QString& folder)>& writeMoxlet, XvfbBenchRun& run)
{
    QProcess xvfb;
    run.display = StartXvfb(xvfb, firstDisplay);
    if (run.display.isEmpty()) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return false;
    }
    QTemporaryDir folder;
    QTemporaryDir home;
    run.home = home.path();
    run.launch = writeMoxlet(folder.path());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    xvfb.terminate();
    xvfb.waitForFinished(5000);
    return true;
}

// What the loader adds to the start of a Moxlet, under Xvfb: the time from
// starting ZELLoader (with a key and one repository on 127.0.0.1 that has no
// update) to the host's window mapped, against starting ZEL directly with
// the same launch document, the two alternating in one run ("pass ratio",
// limit 1.3); and the same start when one repository's name never resolves
// and another accepts and never answers ("silent start", limit 3.5 s).
#include "bench/BenchMoxlet.h"
#include "bench/BenchXvfb.h"
#include "loader/PublisherKey.h"
#include "loader/UpdateSignature.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <vector>

// After Qt's headers: Xlib defines Status and Bool.
#include "bench/BenchMap.h"

namespace {

struct Totals {
    // One start of each per round; compared by their medians, so that a
    // start slowed by the machine's other work does not decide the ratio.
    std::vector<double> loaderSeconds;
    std::vector<double> hostSeconds;
    double silentSeconds = 0;
    int silentRuns = 0;
};
Totals totals;

struct StartScene {
    QByteArray display;
    QString programFolder; // ZELLoader, its key and a link to the built ZEL
    QString home;
    QString silentHome; // whose settings name the two silent repositories
    QString launch;
    QString silentNetworkScript;
    int repositoryPort = 0;
};
StartScene scene;

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// The process id the window's client gives it, 0 when none.
pid_t WindowPid(Display* display, Window window)
{
    const Atom property = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success
        && data && count == 1 && format == 32)
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

// Seconds from the start of the program to the host's window mapped; the
// host is ended then. A negative value when no window came.
double SecondsToHostWindow(Display* display, const QString& home, const QString& program, const QStringList& arguments)
{
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", QString::fromLatin1(scene.display));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("HOME", home);
    environment.insert("XDG_DATA_HOME", home + "/.local/share");
    // A runtime folder per start: the lock a host holds stays its own.
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    QProcess process;
    process.setProcessEnvironment(environment);
    XSync(display, True);
    const auto start = std::chrono::steady_clock::now();
    process.start(program, arguments);
    const Window window = process.waitForStarted(10000) ? WaitForMap(display) : None;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (window != None) {
        if (const pid_t host = WindowPid(display, window); host > 0)
            kill(host, SIGKILL);
    }
    process.kill();
    process.waitForFinished(10000);
    return window != None ? seconds : -1;
}

Display* OpenDisplay(benchmark::State& state)
{
    Display* display = XOpenDisplay(scene.display.constData());
    if (!display) {
        state.SkipWithError("no X display");
        return nullptr;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    return display;
}

void BM_LoaderThenHostAlternating(benchmark::State& state)
{
    Display* display = OpenDisplay(state);
    if (!display)
        return;
    bool hostFirst = true;
    for (auto _ : state) {
        // The order changes every round: neither start always follows the other.
        const auto start = [&](const char* program) {
            return SecondsToHostWindow(display, scene.home, scene.programFolder + program, { scene.launch });
        };
        double host = 0;
        double loader = 0;
        if (hostFirst) {
            host = start("ZEL");
            loader = start("ZELLoader");
        } else {
            loader = start("ZELLoader");
            host = start("ZEL");
        }
        hostFirst = !hostFirst;
        if (host < 0 || loader < 0) {
            state.SkipWithError("no host window appeared");
            break;
        }
        state.SetIterationTime(loader);
        totals.hostSeconds.push_back(host);
        totals.loaderSeconds.push_back(loader);
    }
    XCloseDisplay(display);
}

void BM_LoaderOnASilentNetwork(benchmark::State& state)
{
    Display* display = OpenDisplay(state);
    if (!display)
        return;
    for (auto _ : state) {
        QTemporaryDir work;
        const double seconds = SecondsToHostWindow(display, scene.silentHome, "unshare",
            { "-rnm", scene.silentNetworkScript, work.path(), scene.programFolder + "ZELLoader", scene.launch });
        if (seconds < 0) {
            state.SkipWithError("no host window appeared (unshare may be missing)");
            break;
        }
        state.SetIterationTime(seconds);
        totals.silentSeconds += seconds;
        ++totals.silentRuns;
    }
    XCloseDisplay(display);
}

BENCHMARK(BM_LoaderThenHostAlternating)->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoaderOnASilentNetwork)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void WriteSettings(const QString& home, const QByteArray& repositories)
{
    QDir().mkpath(home + "/.local/share/ZEL");
    WriteFile(home + "/.local/share/ZEL/ZELLoader.set", "UPDATEURL=" + repositories + "\r\n");
}

// A repository on 127.0.0.1 whose update information offers the version
// installed: nothing to do. Its port, 0 when it could not be started.
int StartRepository(QProcess& server, const QString& folder, const KeyPair& keys)
{
    QDir().mkpath(folder + "/repo");
    WriteFile(folder + "/repo/updateinfo.txt",
        SignUpdateInfo("#!PUF\r\nVERSION=" ZEL_PROJECT_VERSION "\r\nSERIAL=1\r\n", keys.secretKey));
    server.start("/usr/bin/python3", { "-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory", folder, "0" });
    if (!server.waitForReadyRead(10000))
        return 0;
    // "Serving HTTP on 127.0.0.1 port N (http://127.0.0.1:N/) ..."
    const QList<QByteArray> words = server.readLine().split(' ');
    const qsizetype port = words.indexOf("port");
    return port >= 0 ? words.value(port + 1).toInt() : 0;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    QProcess xvfb;
    scene.display = StartXvfb(xvfb, 250);
    if (scene.display.isEmpty()) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return 2;
    }
    QTemporaryDir folder;
    QTemporaryDir home;
    QTemporaryDir silentHome;
    scene.home = home.path();
    scene.silentHome = silentHome.path();
    scene.launch = WriteMoxlet(folder.path());
    scene.programFolder = folder.path() + "/program/";
    QDir().mkpath(scene.programFolder);
    QFile::copy(ZEL_LOADER_PROGRAM, scene.programFolder + "ZELLoader");
    QFile::link(ZEL_PROGRAM, scene.programFolder + "ZEL");
    QFile::copy(QFileInfo(ZEL_LOADER_PROGRAM).path() + "/libzeltransfer.so", scene.programFolder + "libzeltransfer.so");
    const KeyPair keys = GenerateKeyPair();
    WriteFile(scene.programFolder + PublisherKeyFileName, PublisherKeyFileText(keys.publicKey));
    scene.silentNetworkScript = ZEL_SILENT_NETWORK_SCRIPT;
    QProcess repository;
    const int port = StartRepository(repository, folder.path() + "/served", keys);
    if (port == 0) {
        std::fprintf(stderr, "the repository could not be started\n");
        return 2;
    }

    WriteSettings(scene.home, QStringLiteral("http://127.0.0.1:%1/repo").arg(port).toUtf8());
    // Inside the silent network: a name that never resolves, then a server
    // that accepts and never answers.
    WriteSettings(scene.silentHome, "http://updates.zel.test/download|http://127.0.0.1:8080/download");

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    repository.kill();
    repository.waitForFinished(5000);
    xvfb.terminate();
    xvfb.waitForFinished(5000);

    bool withinLimits = true;
    if (!totals.hostSeconds.empty()) {
        const double loader = Median(totals.loaderSeconds);
        const double host = Median(totals.hostSeconds);
        const double ratio = loader / host;
        std::printf("ZELLoader %.1f ms, ZEL %.1f ms to the host's window (medians of %zu rounds)\n", 1000 * loader, 1000 * host,
            totals.hostSeconds.size());
        std::printf("pass ratio %.3f (limit 1.3)\n", ratio);
        withinLimits = withinLimits && ratio < 1.3;
    }
    if (totals.silentRuns > 0) {
        const double silent = totals.silentSeconds / totals.silentRuns;
        std::printf("silent start %.2f s (limit 3.5)\n", silent);
        withinLimits = withinLimits && silent < 3.5;
    }
    return withinLimits ? 0 : 1;
}

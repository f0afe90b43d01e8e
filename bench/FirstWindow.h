#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Xlib's display, named without its header, whose macros clash with Qt's.
using XDisplay = struct _XDisplay;

struct FirstWindow {
    double seconds = 0;
    long rssKb = 0;
};

// Starts the program on the display with its own home and times it from the
// start to its first mapped window, then ends it; nullopt when it showed no
// window.
std::optional<FirstWindow> RunToFirstWindow(
    XDisplay* display, const QByteArray& displayName, const QString& home, const QString& program, const QStringList& arguments);

// Times and memory of one program's runs, summed.
struct Measure {
    double seconds = 0;
    double rssKb = 0;
    int runs = 0;
    void add(const FirstWindow& run);
    double meanMs() const { return 1000 * seconds / runs; }
    double meanRssKb() const { return rssKb / runs; }
};

// What the benchmarks of a run under Xvfb use: the display, a home of their
// own and the Moxlet's launch document.
struct XvfbBenchRun {
    QByteArray display;
    QString home;
    QString launch;
};

// Starts Xvfb on the first free display from firstDisplay on, writes the
// Moxlet into a temporary folder, runs the registered benchmarks and stops
// Xvfb again; false, with a note on stderr, when Xvfb could not be started.
bool RunBenchmarksUnderXvfb(int& argc, char** argv, int firstDisplay,
    const std::function<QString(const QString& folder)>& writeMoxlet, XvfbBenchRun& run);

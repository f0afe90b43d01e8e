// zeltool: runs a Moxlet headlessly exactly as ZEL would, applies scripted
// user input and prints the resulting state as JSON.
#include "host/Host.h"
#include "host/window/Shutdown.h"
#include "host/startup/StartUp.h"
#include "platform/MessageBox.h"
#include "platform/NetworkState.h"
#include "platform/Platform.h"
#include "platform/ProcessStarter.h"
#include "platform/Screen.h"
#include "tools/zeltool/CheckLines.h"
#include "tools/zeltool/EventScript.h"
#include "tools/zeltool/Shots.h"
#include "tools/zeltool/StateReport.h"
#include "tools/zeltool/ToolOptions.h"
#include "tools/zeltool/UpdateCommands.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QTemporaryFile>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Exit status of zeltool's own failures; the Moxlet's change it only for
// check.
constexpr int BadUsage = 2;
constexpr int ShotNotWritten = 1;
constexpr int CheckFoundFaults = 1;

// The arguments as given, before Qt could remove words it knows.
QStringList RawArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

void PrintError(const QString& text) { std::fputs(text.toLocal8Bit().constData(), stderr); }

std::optional<std::vector<EventAction>> ReadEventScript(const QString& path)
{
    if (path.isEmpty())
        return std::vector<EventAction> {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        PrintError(QStringLiteral("zeltool: cannot read the events file %1: %2\n").arg(path, file.errorString()));
        return std::nullopt;
    }
    return ParseEventScript(QString::fromUtf8(file.readAll()));
}

// The screen zeltool promises: 1024 x 768 pixels at 96 dpi.
ScreenMetrics ToolScreen() { return ScreenMetrics { 1024, 768, 15.0, 15.0 }; }

// Qt's offscreen screen is 800 x 800 pixels unless a configuration file
// gives it the size and dpi of the screen the host is told about. Without
// the file the host still runs, on Qt's default screen.
std::unique_ptr<QTemporaryFile> WriteScreenConfiguration(const ScreenMetrics& screen)
{
    auto file = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("zeltool-screen-XXXXXX.json")));
    const QJsonObject configuration { { "screens",
        QJsonArray { QJsonObject {
            { "name", "zeltool" },
            { "x", 0 },
            { "y", 0 },
            { "width", screen.widthPixels },
            { "height", screen.heightPixels },
            { "logicalDpi", 1440.0 / screen.twipsPerPixelX },
            { "logicalBaseDpi", 96 },
            { "dpr", 1 },
        } } } };
    if (!file->open() || file->write(QJsonDocument(configuration).toJson()) < 0 || !file->flush())
        return nullptr;
    return file;
}

// Without --verbose, stderr holds only zeltool's own reports: Qt and the
// browser engine talk through Qt's messages (the offscreen platform's "does
// not support setting window masks", the engine's start-up parameters and
// its graphics warnings), which are dropped here. A fatal message still
// reaches stderr before the program aborts.
void KeepOnlyFatalMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg)
        PrintError(message + QLatin1Char('\n'));
}

// The engine's own log, which bypasses Qt's messages, keeps to fatal errors.
void QuietBrowserEngine()
{
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --log-level=3").trimmed());
}

void PrepareEnvironment(const QTemporaryFile* screenConfiguration, bool verbose)
{
    if (!verbose) {
        qInstallMessageHandler(KeepOnlyFatalMessages);
        QuietBrowserEngine();
    }
    QByteArray platform = "offscreen";
    if (screenConfiguration)
        platform += ":configfile=" + QFile::encodeName(screenConfiguration->fileName());
    qputenv("QT_QPA_PLATFORM", platform);
    // The browser engine, loaded when a Moxlet makes its first browser, needs
    // this before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<int> status = RunUpdateCommand(RawArguments(argc, argv)))
        return *status;
    const std::optional<ToolOptions> options = ParseToolOptions(RawArguments(argc, argv));
    if (!options) {
        PrintError(QString::fromLatin1(ToolUsage()));
        return BadUsage;
    }
    if (options->help) {
        std::fputs(ToolUsage(), stdout);
        return 0;
    }
    const std::optional<std::vector<EventAction>> actions = ReadEventScript(options->eventsFile);
    if (!actions)
        return BadUsage;

    const std::unique_ptr<QTemporaryFile> screenConfiguration = WriteScreenConfiguration(ToolScreen());
    PrepareEnvironment(screenConfiguration.get(), options->verbose);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    RecordingMessageBoxService messages;
    CheckLines checkLines(messages);
    SystemNetworkState network;
    RecordingProcessStarter processes;
    Platform platform { checkLines, network, processes, ToolScreen(),
        QCoreApplication::applicationDirPath() + QStringLiteral("/ZEL") };
    Host host(platform);
    checkLines.watch(host);

    const StartOutcome outcome = StartHost(host, options->words.join(QLatin1Char(' ')));
    ProcessPendingEvents();
    bool ended = outcome != StartOutcome::Running || AllFormsUnloaded(host);
    if (!ended)
        ended = ApplyEvents(host, *actions);
    if (options->check) {
        for (const QString& line : checkLines.lines())
            std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
        return checkLines.lines().isEmpty() ? 0 : CheckFoundFaults;
    }

    const bool shotsWritten = options->shotFolder.isEmpty() || WriteShots(host, options->shotFolder);
    const QJsonObject report = StateReport(host, RunRecord { ended, messages, processes });
    std::fputs(QJsonDocument(report).toJson(QJsonDocument::Indented).constData(), stdout);
    return shotsWritten ? 0 : ShotNotWritten;
}

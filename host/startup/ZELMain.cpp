// ZEL, the host: runs the Moxlet that its command line names until the
// Moxlet's last window is unloaded.
#include "common/CommandLineText.h"
#include "host/Host.h"
#include "host/commandline/CommandLine.h"
#include "host/startup/Reload.h"
#include "host/startup/StartUp.h"
#include "host/startup/Usage.h"
#include "host/window/Shutdown.h"
#include "platform/DisplayProbe.h"
#include "platform/MessageBox.h"
#include "platform/NetworkState.h"
#include "platform/Platform.h"
#include "platform/ProcessStarter.h"
#include "platform/Screen.h"
#include "platform/StartGate.h"
#include "platform/WindowPlatform.h"
#include <QApplication>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr int Success = 0;
constexpr int StartUpEnded = 1;

// 0 when the Moxlet ran or an install action was done, 1 when start-up
// ended the program, with a message or without one.
int ExitStatus(StartOutcome outcome)
{
    return outcome == StartOutcome::Running || outcome == StartOutcome::InstallActionDone ? Success : StartUpEnded;
}

// The words the program was given, for a host that starts with the same.
QStringList ProgramWords(int argc, char** argv)
{
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words.append(QString::fromLocal8Bit(argv[i]));
    return words;
}

}

int main(int argc, char** argv)
{
    if (const std::optional<QString> information = RequestedInformation(argc, argv)) {
        std::fputs(information->toLocal8Bit().constData(), stdout);
        return Success;
    }
    // A host whose starter has not yet decided whether it may run waits
    // before it shows, locks, registers or writes anything; a gate that
    // cannot be read leaves that decision unknown, so the host does not run.
    const StartGateEntry gate = TakeStartGate();
    if (!gate.problem.isEmpty()) {
        std::fprintf(stderr, "ZEL: %s\n", gate.problem.toLocal8Bit().constData());
        return StartUpEnded;
    }
    const QString commandLine = CommandLineText(argc, argv);
    // The install actions show no window and must work from a terminal
    // without a display.
    const QStringList pieces = SplitCommandLine(commandLine);
    const WindowUse use = NamesInstallOption(pieces) ? WindowUse::NoWindows : WindowUse::Windows;
    const bool reload = NamesReloadOption(pieces);
    const DisplayEnvironment displayEnvironment = CurrentDisplayEnvironment();
    const WindowPlatformChoice windowPlatform = ChooseWindowPlatform(displayEnvironment, use);
    if (use == WindowUse::Windows) {
        if (const std::optional<QString> missing = MissingDisplay(displayEnvironment, windowPlatform)) {
            if (!PassStartGate(gate.descriptor))
                return Success;
            std::fprintf(stderr, "ZEL needs a display: %s\n", missing->toLocal8Bit().constData());
            return StartUpEnded;
        }
    }
    std::optional<DisplayOpeningGuard> displayOpening;
    if (use == WindowUse::Windows)
        displayOpening.emplace("ZEL", displayEnvironment, windowPlatform);
    ApplyWindowPlatformChoice(windowPlatform);
    ChooseQtEventLoop();
    // Qt::AA_ShareOpenGLContexts stays off: it would start OpenGL for every
    // Moxlet, costing start-up time and memory, while only a Moxlet with a
    // browser needs it; the browser engine then starts without shared
    // contexts.

    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    displayOpening.reset();
    // Qt and its display connection come up while the starter decides:
    // that is the time the gate wins.
    if (!PassStartGate(gate.descriptor))
        return Success;
    RestoreDisplayEnvironment(displayEnvironment);
    // The host ends when its last window is unloaded, not when the last
    // visible window closes: frmStartUp hides itself while frmMain loads.
    QApplication::setQuitOnLastWindowClosed(false);

    DialogMessageBoxService dialogs;
    StandardErrorMessageBoxService printedMessages;
    // Nobody can answer a message box on the offscreen platform, whether the
    // program or the user chose it; while an author reloads, a message would
    // stop a new host in a dialog that nobody waits for, so it goes to the
    // author's terminal instead.
    MessageBoxService& messages = QGuiApplication::platformName() == QLatin1String(OffscreenPlatform) || reload
        ? static_cast<MessageBoxService&>(printedMessages)
        : dialogs;
    SystemNetworkState network;
    DetachedProcessStarter processes;
    Platform platform { messages, network, processes, PrimaryScreenMetrics(), QCoreApplication::applicationFilePath() };
    Host host(platform);
    // Each diagnostic as one line an editor can jump to.
    host.diagnosticKept = [](const Diagnostic& diagnostic) {
        const QString line = DiagnosticLine({ diagnostic.file, diagnostic.number }, diagnostic.message);
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    };
    const ReloadRequest request = reload ? TakeReloadRequest() : ReloadRequest {};
    host.pinnedPosition = request.position;

    const StartOutcome outcome = StartHost(host, commandLine);
    // A script that ends the Moxlet while start-up runs (EXIT) asked to quit
    // before the event loop existed, so that request went nowhere.
    if (outcome != StartOutcome::Running || AllFormsUnloaded(host))
        return ExitStatus(outcome);
    // Event scripts place the window as they always do.
    host.pinnedPosition.reset();
    std::unique_ptr<ReloadWatch> watch;
    const auto startWatching = [&] { watch = std::make_unique<ReloadWatch>(host, ProgramWords(argc, argv)); };
    // A host that replaces another watches once it has taken over: until
    // then a save restarts it from the host it replaces.
    if (reload && request.reportFd >= 0)
        ReportWhenShown(host, request.reportFd, startWatching);
    else if (reload)
        startWatching();
    return app.exec();
}

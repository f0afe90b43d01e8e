// ZEL, the host: runs the Moxlet that its command line names until the
// Moxlet's last window is unloaded.
#include "common/CommandLineText.h"
#include "host/Host.h"
#include "host/commandline/CommandLine.h"
#include "host/startup/Reload.h"
#include "host/startup/StartUp.h"
#include "host/window/Shutdown.h"
#include "platform/MessageBox.h"
#include "platform/NetworkState.h"
#include "platform/Platform.h"
#include "platform/ProcessStarter.h"
#include "platform/Screen.h"
#include "platform/WindowPlatform.h"
#include <QApplication>
#include <QString>
#include <QStringList>
#include <memory>

namespace {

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
    const QString commandLine = CommandLineText(argc, argv);
    // The install actions show no window and must work from a terminal
    // without a display.
    const QStringList pieces = SplitCommandLine(commandLine);
    const WindowUse use = NamesInstallOption(pieces) ? WindowUse::NoWindows : WindowUse::Windows;
    const bool reload = NamesReloadOption(pieces);
    const DisplayEnvironment displayEnvironment = CurrentDisplayEnvironment();
    const WindowPlatformChoice windowPlatform = ChooseWindowPlatform(displayEnvironment, use);
    ApplyWindowPlatformChoice(windowPlatform);
    // Qt::AA_ShareOpenGLContexts stays off: it would start OpenGL for every
    // Moxlet, costing start-up time and memory, while only a Moxlet with a
    // browser needs it; the browser engine then starts without shared
    // contexts.

    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    RestoreDisplayEnvironment(displayEnvironment);
    // The host ends when its last window is unloaded, not when the last
    // visible window closes: frmStartUp hides itself while frmMain loads.
    QApplication::setQuitOnLastWindowClosed(false);

    DialogMessageBoxService dialogs;
    StandardErrorMessageBoxService printedMessages;
    // While an author reloads, a message would stop a new host in a dialog
    // that nobody waits for: it goes to the author's terminal instead.
    MessageBoxService& messages = windowPlatform.platform == QLatin1String(OffscreenPlatform) || reload
        ? static_cast<MessageBoxService&>(printedMessages)
        : dialogs;
    SystemNetworkState network;
    DetachedProcessStarter processes;
    Platform platform { messages, network, processes, PrimaryScreenMetrics(), QCoreApplication::applicationFilePath() };
    Host host(platform);
    const ReloadRequest request = reload ? TakeReloadRequest() : ReloadRequest {};
    host.pinnedPosition = request.position;

    const StartOutcome outcome = StartHost(host, commandLine);
    // A script that ends the Moxlet while start-up runs (EXIT) asked to quit
    // before the event loop existed, so that request went nowhere.
    if (outcome != StartOutcome::Running || AllFormsUnloaded(host))
        return 0;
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

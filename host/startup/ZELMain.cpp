// ZEL, the host: runs the Moxlet that its command line names until the
// Moxlet's last window is unloaded.
#include "common/CommandLineText.h"
#include "host/Host.h"
#include "host/commandline/CommandLine.h"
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
#include <cstdio>

int main(int argc, char** argv)
{
    const QString commandLine = CommandLineText(argc, argv);
    // The install actions show no window and must work from a terminal
    // without a display.
    const WindowUse use = NamesInstallOption(SplitCommandLine(commandLine)) ? WindowUse::NoWindows : WindowUse::Windows;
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
    MessageBoxService& messages = windowPlatform.platform == QLatin1String(OffscreenPlatform)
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

    const StartOutcome outcome = StartHost(host, commandLine);
    // A script that ends the Moxlet while start-up runs (EXIT) asked to quit
    // before the event loop existed, so that request went nowhere.
    if (outcome != StartOutcome::Running || AllFormsUnloaded(host))
        return 0;
    return app.exec();
}

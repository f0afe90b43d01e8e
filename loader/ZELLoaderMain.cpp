// ZELLoader, the program users start: one pass of update check and
// installation, or the start of the host with the loader's words.
#include "common/CommandLineText.h"
#include "loader/LoaderPass.h"
#include "platform/InternetTransfer.h"
#include "platform/OwnProgram.h"
#include "platform/ProcessStarter.h"
#include "platform/SplashWindow.h"
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// The publisher's public key, a build setting; empty when the build names
// none, and then only a key file in the program folder enables updates.
#ifndef ZEL_UPDATE_PUBLIC_KEY
#define ZEL_UPDATE_PUBLIC_KEY ""
#endif

const char Usage[] = "usage: ZELLoader [WORD...]\n"
                     "       ZELLoader --help | --version\n"
                     "Asks the update repositories for a newer signed release of ZEL and installs it;\n"
                     "otherwise starts ZEL beside it with the same words, for example a launch document.\n"
                     "Every step is logged in ~/.local/share/ZEL/ZELLoader.log.\n";

// --help and --version as the only word; nullopt for any other command line.
std::optional<int> AnswerQuestion(int argc, char** argv)
{
    if (argc != 2)
        return std::nullopt;
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("ZELLoader %s\n", ZEL_PROJECT_VERSION);
        return 0;
    }
    return std::nullopt;
}

bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// The pass needs no window system; only the splash does. Its application,
// with the connection to the display, is made when the first splash shows,
// and a display that cannot be opened leaves the loader on the offscreen
// platform without a splash instead of ending it.
class SplashOnDemand {
public:
    explicit SplashOnDemand(char* program)
        : m_argv { program, nullptr }
    {
    }

    SplashWindow* window()
    {
        if (m_tried)
            return m_window.get();
        m_tried = true;
        if (!HasDisplay())
            return nullptr;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "wayland;offscreen" : "xcb;offscreen");
        m_application = std::make_unique<QApplication>(m_argc, m_argv);
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            return nullptr;
        m_window = CreateSplashWindow();
        return m_window.get();
    }

private:
    int m_argc = 1;
    char* m_argv[2];
    bool m_tried = false;
    // The window goes before its application.
    std::unique_ptr<QApplication> m_application;
    std::unique_ptr<SplashWindow> m_window;
};

} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<int> answered = AnswerQuestion(argc, argv))
        return *answered;
    const QString commandLine = CommandLineText(argc, argv);
    InternetTransfer transfer;
    DetachedProcessStarter processes;
    SplashOnDemand splash(argv[0]);
    LoaderServices services { transfer, processes, [&splash] { return splash.window(); } };
    RunLoaderPass({ OwnProgramFile(), commandLine, QByteArrayLiteral(ZEL_UPDATE_PUBLIC_KEY) }, services);
    return 0;
}

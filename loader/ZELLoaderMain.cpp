// ZELLoader, the program users start: one pass of update check and
// installation, or the start of the host with the loader's words.
#include "common/CommandLineText.h"
#include "loader/LoaderPass.h"
#include "loader/SplashScreen.h"
#include "platform/InternetTransfer.h"
#include "platform/OwnProgram.h"
#include "platform/ProcessStarter.h"
#include <QLibrary>
#include <cstdio>
#include <cstring>
#include <memory>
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

// The pass needs no window system; only the splash does, and its module
// with the window libraries and the display connection is loaded when the
// first splash shows.
class SplashOnDemand {
public:
    SplashScreen* open(QString& problem)
    {
        if (m_tried || !HasDisplay())
            return m_screen.get();
        m_tried = true;
        // The module stays loaded for the rest of the run.
        QLibrary module(QFileInfo(OwnProgramFile()).path() + QLatin1Char('/') + QLatin1String(SplashModuleFileName));
        const auto factory = reinterpret_cast<CreateSplashScreenFunction>(module.resolve(SplashFactoryName));
        if (!factory) {
            problem = QStringLiteral("the splash module cannot be loaded: ") + module.errorString();
            return nullptr;
        }
        m_screen.reset(factory());
        return m_screen.get();
    }

private:
    bool m_tried = false;
    std::unique_ptr<SplashScreen> m_screen;
};

} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<int> answered = AnswerQuestion(argc, argv))
        return *answered;
    const QString commandLine = CommandLineText(argc, argv);
    InternetTransfer transfer;
    // The loader ends right after the start of the host.
    SpawningProcessStarter processes;
    SplashOnDemand splash;
    LoaderServices services { transfer, processes, [&splash](QString& problem) { return splash.open(problem); } };
    RunLoaderPass({ OwnProgramFile(), commandLine, QByteArrayLiteral(ZEL_UPDATE_PUBLIC_KEY) }, services);
    return 0;
}

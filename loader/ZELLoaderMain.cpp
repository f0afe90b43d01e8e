// ZELLoader, the program users start: one pass of update check and
// installation, or the start of the host with the loader's words.
#include "common/CommandLineText.h"
#include "loader/LoaderPass.h"
#include "platform/InternetTransfer.h"
#include "platform/ProcessStarter.h"
#include "platform/SplashWindow.h"
#include <QApplication>

namespace {

// The publisher's public key, a build setting; empty when the build names
// none, and then only a key file in the program folder enables updates.
#ifndef ZEL_UPDATE_PUBLIC_KEY
#define ZEL_UPDATE_PUBLIC_KEY ""
#endif

} // namespace

int main(int argc, char** argv)
{
    const QString commandLine = CommandLineText(argc, argv);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    InternetTransfer transfer;
    DetachedProcessStarter processes;
    const std::unique_ptr<SplashWindow> splash = CreateSplashWindow();
    LoaderServices services { transfer, processes, *splash };
    RunLoaderPass({ QCoreApplication::applicationFilePath(), commandLine, QByteArrayLiteral(ZEL_UPDATE_PUBLIC_KEY) }, services);
    return 0;
}

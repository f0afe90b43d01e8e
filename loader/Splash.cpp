#include "loader/LoaderRun_p.h"
#include "loader/ShellText.h"
#include "loader/SplashScreen.h"

void ShowSplashIfPresent(LoaderRun& run, const QString& pictureName)
{
    if (pictureName.isEmpty())
        return;
    const QString path = run.programFolder + pictureName;
    if (!FileExists(path))
        return;
    QString problem;
    SplashScreen* splash = run.services.openSplash(problem);
    if (splash)
        problem = splash->show(path);
    if (!problem.isEmpty())
        run.log.WriteLog(QStringLiteral("Splash picture ") + Quoted(path) + QStringLiteral(" cannot be shown: ") + problem);
}

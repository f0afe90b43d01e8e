#include "loader/LoaderRun_p.h"
#include "loader/ShellText.h"
#include "loader/SplashShape.h"
#include "platform/Screen.h"
#include "platform/SplashWindow.h"
#include <QImageReader>

namespace {

void ShowSplash(SplashWindow& form, const QImage& picture)
{
    form.setPicture(picture);
    form.setOuterSize(picture.size());
    const ScreenMetrics screen = PrimaryScreenMetrics();
    const QSize outer = form.outerSize();
    form.move(QPoint((screen.widthPixels - outer.width()) / 2, (screen.heightPixels - outer.height()) / 2));
    ShapeSplashFromPicture(form, picture);
    form.show();
}

} // namespace

void ShowSplashIfPresent(LoaderRun& run, const QString& pictureName)
{
    if (pictureName.isEmpty())
        return;
    const QString path = run.programFolder + pictureName;
    if (!FileExists(path))
        return;
    SplashWindow* form = run.services.openSplash();
    if (!form)
        return;
    QImageReader reader(path);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        run.log.WriteLog(
            QStringLiteral("Splash picture ") + Quoted(path) + QStringLiteral(" cannot be shown: ") + reader.errorString());
        return;
    }
    ShowSplash(*form, picture);
}

// libzelsplash.so: the loader's splash window with the application and the
// display connection it needs, made when the first splash shows.
#include "loader/SplashScreen.h"
#include "loader/SplashShape.h"
#include "platform/Screen.h"
#include "platform/SplashWindow.h"
#include <QApplication>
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

class QtSplashScreen : public SplashScreen {
public:
    QtSplashScreen()
        : m_application(m_argc, m_argv)
    {
    }

    bool onDisplay() const { return QGuiApplication::platformName() != QLatin1String("offscreen"); }

    QString show(const QString& picturePath) override
    {
        QImageReader reader(picturePath);
        const QImage picture = reader.read();
        if (picture.isNull())
            return reader.errorString();
        if (!m_form)
            m_form = CreateSplashWindow();
        ShowSplash(*m_form, picture);
        return QString();
    }

private:
    int m_argc = 1;
    char m_name[10] = "ZELLoader";
    char* m_argv[2] = { m_name, nullptr };
    // The window goes before its application.
    QApplication m_application;
    std::unique_ptr<SplashWindow> m_form;
};

} // namespace

extern "C" __attribute__((visibility("default"))) SplashScreen* zelCreateSplashScreen()
{
    // A display that cannot be opened leaves the offscreen platform instead
    // of ending the loader; there is no splash then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "wayland;offscreen" : "xcb;offscreen");
    auto* screen = new QtSplashScreen;
    if (screen->onDisplay())
        return screen;
    delete screen;
    return nullptr;
}

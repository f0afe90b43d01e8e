#include "platform/qt/BrowserLoader.h"
#include "platform/browser/BrowserPlugin.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

QString BrowserPluginPath()
{
    const QString configured = qEnvironmentVariable("ZEL_BROWSER_PLUGIN");
    if (!configured.isEmpty())
        return configured;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(BrowserPluginFileName);
}

// The plugin stays loaded for the rest of the run once it has been found; a
// failed attempt is tried again by the next browser.
CreateBrowserControlFunction LoadBrowserFactory()
{
    QLibrary plugin(BrowserPluginPath());
    if (!plugin.load()) {
        qWarning("The browser cannot be made: %s", qUtf8Printable(plugin.errorString()));
        return nullptr;
    }
    const auto factory = reinterpret_cast<CreateBrowserControlFunction>(plugin.resolve(BrowserFactoryName));
    if (!factory)
        qWarning("The browser cannot be made: %s", qUtf8Printable(plugin.errorString()));
    return factory;
}

} // namespace

BrowserControl* LoadBrowserControl(QWidget* parent, int index)
{
    static CreateBrowserControlFunction factory = nullptr;
    if (!factory)
        factory = LoadBrowserFactory();
    return factory ? factory(parent, index) : nullptr;
}

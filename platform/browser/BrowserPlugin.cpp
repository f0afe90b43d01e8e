// The browser plugin's entry point.
#include "platform/browser/BrowserPlugin.h"
#include "platform/browser/WebBrowserControl_p.h"
#include "platform/browser/ZelScheme.h"

#include <QWebEngineProfile>
#include <type_traits>
#include <unistd.h>

namespace {

// The engine's sandbox cannot start as root; ordinary users keep it.
void AllowEngineAsRoot()
{
    if (geteuid() != 0)
        return;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.contains("--no-sandbox"))
        return;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --no-sandbox").trimmed());
}

// ORDER: the flags and the scheme must be in place before the first engine
// object, the profile, is made.
QWebEngineProfile& PreparedProfile()
{
    static QWebEngineProfile* const profile = [] {
        AllowEngineAsRoot();
        RegisterZelScheme();
        QWebEngineProfile* made = QWebEngineProfile::defaultProfile();
        InstallZelSchemeHandler(*made);
        return made;
    }();
    return *profile;
}

} // namespace

extern "C" Q_DECL_EXPORT BrowserControl* zelCreateBrowserControl(QWidget* parent, int index)
{
    return new WebBrowserControl(PreparedProfile(), parent, index);
}

static_assert(std::is_same_v<decltype(&zelCreateBrowserControl), CreateBrowserControlFunction>);

// The browser plugin's entry point.
#include "platform/browser/BrowserPlugin.h"
#include "platform/browser/WebBrowserControl_p.h"
#include "platform/browser/ZelScheme.h"

#include <QCoreApplication>
#include <QOpenGLContext>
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

void ProvideShareContext();

// ORDER: the flags, the shared context and the scheme must be in place before
// the first engine object, the profile, is made.
QWebEngineProfile& PreparedProfile()
{
    static QWebEngineProfile* const profile = [] {
        AllowEngineAsRoot();
        ProvideShareContext();
        RegisterZelScheme();
        QWebEngineProfile* made = QWebEngineProfile::defaultProfile();
        InstallZelSchemeHandler(*made);
        return made;
    }();
    return *profile;
}

} // namespace

// Qt's own hook for the context that all others share; the engine reads it.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

// The engine renders through a context shared with the application's. The
// host does not ask Qt for one at start (it would start OpenGL for every
// Moxlet), so the first browser makes it; without it the engine crashes.
void ProvideShareContext()
{
    if (QOpenGLContext::globalShareContext())
        return;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->create();
    qt_gl_set_global_share_context(context);
}

} // namespace

extern "C" Q_DECL_EXPORT BrowserControl* zelCreateBrowserControl(QWidget* parent, int index)
{
    return new WebBrowserControl(PreparedProfile(), parent, index);
}

static_assert(std::is_same_v<decltype(&zelCreateBrowserControl), CreateBrowserControlFunction>);

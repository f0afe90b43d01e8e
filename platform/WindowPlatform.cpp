#include "platform/WindowPlatform.h"

#include <QByteArray>

DisplayEnvironment CurrentDisplayEnvironment()
{
    return { qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"),
        qEnvironmentVariable("QT_NO_GLIB") };
}

WindowPlatformChoice ChooseWindowPlatform(const DisplayEnvironment& environment, WindowUse use)
{
    if (!environment.qpaPlatform.isEmpty())
        return {};
    if (!environment.display.isEmpty())
        return { QStringLiteral("xcb"), {} };
    // Tested between the two displays: work without windows still uses xcb when DISPLAY is set,
    // but goes offscreen on Wayland alone, without the diagnostic.
    if (use == WindowUse::NoWindows)
        return { QString::fromLatin1(OffscreenPlatform), {} };
    if (!environment.waylandDisplay.isEmpty())
        return { {},
            QStringLiteral("No X display (DISPLAY is not set), so the windows run on Wayland: there a Moxlet cannot place "
                           "itself (-x:, -y:, LEFT, TOP), stay on top (ALWAYSONTOP) or be dragged; start it with XWayland "
                           "for these.") };
    return {};
}

void ApplyWindowPlatformChoice(const WindowPlatformChoice& choice)
{
    if (!choice.platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", choice.platform.toUtf8());
    // Through Qt's messages, so that a program that holds them back until
    // its display has opened can do so.
    if (!choice.diagnostic.isEmpty())
        qWarning("%s", choice.diagnostic.toLocal8Bit().constData());
}

void ChooseQtEventLoop() { qputenv("QT_NO_GLIB", "1"); }

namespace {

void RestoreVariable(const char* name, const QString& value)
{
    if (value.isEmpty())
        qunsetenv(name);
    else
        qputenv(name, value.toUtf8());
}

}

void RestoreDisplayEnvironment(const DisplayEnvironment& environment)
{
    RestoreVariable("QT_QPA_PLATFORM", environment.qpaPlatform);
    RestoreVariable("QT_NO_GLIB", environment.noGlib);
}

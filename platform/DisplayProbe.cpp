#include "platform/DisplayProbe.h"

#include <QDir>
#include <QFile>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

bool OpensXDisplay(const QString& display)
{
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    const bool opened = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return opened;
}

// A Wayland display is a socket in the runtime folder, or a path of its own.
bool OpensWaylandDisplay(const QString& display)
{
    const QString path
        = QDir::isAbsolutePath(display) ? display : qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/') + display;
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address {};
    if (name.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    address.sun_family = AF_UNIX;
    std::copy(name.begin(), name.end(), address.sun_path);
    const int socketFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0)
        return false;
    const bool opened = connect(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(socketFd);
    return opened;
}

QString CannotOpen(const QString& kind, const QString& display)
{
    return QStringLiteral("could not open the %1 \"%2\"").arg(kind, display);
}

}

std::optional<QString> DisplayProblem(const DisplayEnvironment& environment, const WindowPlatformChoice& choice)
{
    const QString platform = choice.platform.isEmpty() ? environment.qpaPlatform : choice.platform;
    if (platform == QLatin1String("xcb")) {
        if (environment.display.isEmpty())
            return QStringLiteral("DISPLAY is not set");
        if (!OpensXDisplay(environment.display))
            return CannotOpen(QStringLiteral("display"), environment.display);
        return std::nullopt;
    }
    if (!platform.isEmpty())
        return std::nullopt;
    if (environment.waylandDisplay.isEmpty())
        return QStringLiteral("DISPLAY and WAYLAND_DISPLAY are not set");
    if (!OpensWaylandDisplay(environment.waylandDisplay))
        return CannotOpen(QStringLiteral("Wayland display"), environment.waylandDisplay);
    return std::nullopt;
}

#include "platform/DisplayProbe.h"

#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

QString CannotOpen(const QString& kind, const QString& display)
{
    return QStringLiteral("could not open the %1 \"%2\"").arg(kind, display);
}

// What Qt said while the guard held it back, to be passed on.
struct HeldMessage {
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

// A message handler is a plain function: its state lives here, for the one
// guard of the process.
struct GuardState {
    QtMessageHandler previous = nullptr;
    QByteArray failureLine;
    std::vector<HeldMessage> held;
};

GuardState& State()
{
    static GuardState state;
    return state;
}

void HoldOrFail(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    GuardState& state = State();
    if (type == QtFatalMsg) {
        std::fputs(state.failureLine.constData(), stderr);
        std::_Exit(EXIT_FAILURE);
    }
    state.held.push_back({ type, context.file, context.line, context.function, context.category, text });
}

}

std::optional<QString> MissingDisplay(const DisplayEnvironment& environment, const WindowPlatformChoice& choice)
{
    const QString platform = choice.platform.isEmpty() ? environment.qpaPlatform : choice.platform;
    if (platform == QLatin1String("xcb") && environment.display.isEmpty())
        return QStringLiteral("DISPLAY is not set");
    if (platform.isEmpty() && environment.waylandDisplay.isEmpty())
        return QStringLiteral("DISPLAY and WAYLAND_DISPLAY are not set");
    return std::nullopt;
}

DisplayOpeningGuard::DisplayOpeningGuard(
    const char* program, const DisplayEnvironment& environment, const WindowPlatformChoice& choice)
{
    const QString platform = choice.platform.isEmpty() ? environment.qpaPlatform : choice.platform;
    QString reason;
    if (platform == QLatin1String("xcb"))
        reason = CannotOpen(QStringLiteral("display"), environment.display);
    else if (platform.isEmpty())
        reason = CannotOpen(QStringLiteral("Wayland display"), environment.waylandDisplay);
    else
        reason = QStringLiteral("could not start the window system \"%1\"").arg(platform);
    GuardState& state = State();
    state.failureLine = QByteArray(program) + " needs a display: " + reason.toLocal8Bit() + '\n';
    state.held.clear();
    state.previous = qInstallMessageHandler(HoldOrFail);
}

DisplayOpeningGuard::~DisplayOpeningGuard()
{
    GuardState& state = State();
    qInstallMessageHandler(state.previous);
    for (const HeldMessage& message : state.held) {
        const QMessageLogContext context(
            message.file.constData(), message.line, message.function.constData(), message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    state.held.clear();
}

#include "tools/zeltool/StateReport.h"

#include "host/Host.h"
#include "platform/MessageBox.h"
#include "platform/ProcessStarter.h"
#include "platform/Screen.h"
#include "platform/Taskbar.h"
#include <QJsonArray>

namespace {

int TwipsToPixels(int twips, double twipsPerPixel) { return static_cast<int>(RoundHalfEven(twips / twipsPerPixel)); }

// A window edge that still holds the unset mark has no position yet.
QJsonValue PositionJson(int twips, double twipsPerPixel)
{
    if (twips == UnsetPosition)
        return QJsonValue::Null;
    return TwipsToPixels(twips, twipsPerPixel);
}

QJsonObject WindowJson(const Form& form, const ScreenMetrics& screen)
{
    return QJsonObject {
        { "caption", form.caption() },
        { "left", PositionJson(form.left(), screen.twipsPerPixelX) },
        { "top", PositionJson(form.top(), screen.twipsPerPixelY) },
        { "width", TwipsToPixels(form.width(), screen.twipsPerPixelX) },
        { "height", TwipsToPixels(form.height(), screen.twipsPerPixelY) },
        { "visible", form.isVisible() },
        { "loaded", form.isLoaded() },
        { "topmost", form.isTopmost() },
        { "taskbar", HasTaskbarButton(form) },
        { "minimized", form.isMinimized() },
        { "mask", MaskJson(form.mask()) },
    };
}

QJsonObject WindowsJson(const Host& host)
{
    const ScreenMetrics& screen = host.platform.screen;
    return QJsonObject {
        { "frmMain", WindowJson(*host.frmMain, screen) },
        { "frmStartUp", WindowJson(*host.frmStartUp, screen) },
        { "frmLoading", WindowJson(*host.frmLoading, screen) },
    };
}

QJsonArray MessagesJson(const RecordingMessageBoxService& messages)
{
    QJsonArray list;
    for (const auto& message : messages.messages())
        list.append(QJsonObject {
            { "title", message.title },
            { "text", message.text },
            { "icon", MessageIconName(message.icon) },
        });
    return list;
}

QJsonArray ProcessesJson(const RecordingProcessStarter& processes)
{
    QJsonArray list;
    for (const auto& start : processes.starts())
        list.append(QJsonObject {
            { "program", start.program },
            { "arguments", QJsonArray::fromStringList(start.arguments) },
        });
    return list;
}

QJsonArray DiagnosticsJson(const Host& host)
{
    QJsonArray list;
    for (const Diagnostic& diagnostic : host.diagnostics)
        list.append(QJsonObject { { "line", diagnostic.line }, { "message", diagnostic.message } });
    return list;
}

QJsonObject SettingsJson(const Host& host)
{
    return QJsonObject {
        { "moveRestriction", host.moveRestriction },
        { "showInTaskbar", host.showInTaskbar },
        { "clipObjects", host.clipObjects },
        { "maskColor", QJsonArray { host.maskColor.red, host.maskColor.green, host.maskColor.blue } },
        { "cacheLevel", host.cacheLevel },
        { "loadingImagePath", host.loadingImagePath },
        { "loadingImageShaped", host.loadingImageShaped },
        { "backgroundMode", host.backgroundMode },
        { "baseFolder", host.baseFolder },
        { "dataFolder", host.dataFolder },
        { "cacheFolder", host.cacheFolder },
    };
}

} // namespace

QJsonValue MaskJson(const std::optional<QRegion>& region)
{
    if (!region)
        return QJsonValue::Null;
    // The rectangles of a QRegion do not overlap, so their areas add up to
    // the region's number of pixels.
    qint64 area = 0;
    for (const QRect& rect : *region)
        area += qint64(rect.width()) * rect.height();
    const QRect box = region->boundingRect();
    return QJsonObject {
        { "x", box.x() },
        { "y", box.y() },
        { "width", box.width() },
        { "height", box.height() },
        { "area", area },
    };
}

QJsonObject StateReport(const Host& host, const RunRecord& run)
{
    return QJsonObject {
        { "ended", run.ended },
        { "messages", MessagesJson(run.messages) },
        { "processes", ProcessesJson(run.processes) },
        { "diagnostics", DiagnosticsJson(host) },
        { "windows", WindowsJson(host) },
        { "settings", SettingsJson(host) },
        // The host keeps no object table yet, so there is nothing to list.
        { "objects", QJsonArray() },
    };
}

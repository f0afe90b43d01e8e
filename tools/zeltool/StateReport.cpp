#include "tools/zeltool/StateReport.h"

#include "host/Host.h"
#include "host/window/Cursors.h"
#include "platform/MessageBox.h"
#include "platform/ProcessStarter.h"
#include "platform/Screen.h"
#include "platform/Taskbar.h"
#include <QJsonArray>
#include <QLatin1String>

namespace {

// The divisor is a double, so the fraction reaches the rounding instead of being cut off by
// integer division. At 15 twips a pixel, 3000 twips give 200 pixels. Callers pass the value for
// the matching axis, as X and Y may differ.
int TwipsToPixels(int twips, double twipsPerPixel) { return static_cast<int>(RoundHalfEven(twips / twipsPerPixel)); }

// A window edge that still holds the unset mark has no position yet.
QJsonValue PositionJson(int twips, double twipsPerPixel)
{
    // Tested before the conversion, which would turn the mark into an ordinary-looking number. A
    // window really at 0 is reported as 0, not null.
    if (twips == UnsetPosition)
        return QJsonValue::Null;
    return TwipsToPixels(twips, twipsPerPixel);
}

QJsonObject CursorsJson(const Host& host)
{
    return QJsonObject {
        { "form", CursorDescription(host, CursorTarget::Form) },
        { "textButtons", CursorDescription(host, CursorTarget::TextButtons) },
        { "graphButtons", CursorDescription(host, CursorTarget::GraphButtons) },
        { "inputBoxes", CursorDescription(host, CursorTarget::InputBoxes) },
    };
}

// The mask is what the window shows of itself: its region, its colour key
// and the shape of an alpha picture, which counts as uncomposited here.
QJsonObject WindowJson(const Host& host, const Form& form, const ScreenMetrics& screen)
{
    // The cursor is looked up by target and not by window, so the three windows report the same
    // one.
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
        { "mask", MaskJson(form.shownRegion()) },
        { "cursor", CursorDescription(host, CursorTarget::Form) },
    };
}

QJsonObject WindowsJson(const Host& host)
{
    const ScreenMetrics& screen = host.platform.screen;
    return QJsonObject {
        { "frmMain", WindowJson(host, *host.frmMain, screen) },
        { "frmStartUp", WindowJson(host, *host.frmStartUp, screen) },
        { "frmLoading", WindowJson(host, *host.frmLoading, screen) },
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
    // The arguments stay a list instead of one joined string, so an argument containing blanks can
    // be told from two arguments.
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
        list.append(QJsonObject { { "line", diagnostic.line }, { "message", diagnostic.message }, { "file", diagnostic.file },
            { "number", diagnostic.number } });
    return list;
}

QJsonObject SettingsJson(const Host& host)
{
    // The values go out as the host holds them; maskColor becomes an array in the order red,
    // green, blue.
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
        { "cursors", CursorsJson(host) },
    };
}

QJsonObject RecordJson(const ButtonRecord& record)
{
    return QJsonObject {
        { "name", record.name },
        { "type", record.type },
        { "caption", record.caption },
        { "top", record.top },
        { "left", record.left },
        { "width", record.width },
        { "height", record.height },
        { "bitmap", record.bitmap.text() },
        { "downBitmap", record.downBitmap.text() },
        { "overBitmap", record.overBitmap.text() },
        { "shaped", record.shaped },
        { "visible", record.visible },
        { "clickScript", record.clickScript.text() },
        { "doubleClickScript", record.doubleClickScript.text() },
        { "mouseDownScript", record.mouseDownScript.text() },
        { "mouseUpScript", record.mouseUpScript.text() },
        { "mouseOverScript", record.mouseOverScript.text() },
    };
}

QJsonObject RecordJson(const InputBoxRecord& record)
{
    return QJsonObject {
        { "name", record.name },
        { "top", record.top },
        { "left", record.left },
        { "width", record.width },
        { "height", record.height },
        { "text", record.text },
        { "visible", record.visible },
        { "changedScript", record.changedScript.text() },
    };
}

QJsonObject RecordJson(const BrowserRecord& record)
{
    return QJsonObject {
        { "name", record.name },
        { "type", record.type },
        { "mask", record.mask },
        { "location", record.location },
        { "targetUrl", record.targetUrl },
        { "shaped", record.shaped },
        { "jsErrors", record.jsErrors },
        { "top", record.top },
        { "left", record.left },
        { "width", record.width },
        { "height", record.height },
        { "visible", record.visible },
        { "beforeNavigateScript", record.beforeNavigateScript.text() },
        { "afterNavigateScript", record.afterNavigateScript.text() },
    };
}

// Only the name is kept here; position and size of the form are reported under "control".
QJsonObject RecordJson(const FormRecord& record) { return QJsonObject { { "name", record.name } }; }

// The record a control's tag names; null when the tag names none.
template <typename Record> QJsonValue TaggedRecordJson(const RecordTable<Record>& table, int tag)
{
    if (tag < 1 || tag >= static_cast<int>(table.size()))
        return QJsonValue::Null;
    return RecordJson(table[tag]);
}

QJsonValue RecordJson(const Host& host, const ObjectEntry& entry)
{
    // The form comes before the test for a control, because its tag is kept in the host and its
    // entry need not have a control. After that test, a form without one would be reported as
    // null.
    if (entry.kind == QLatin1String("FORM"))
        return TaggedRecordJson(host.forms, host.frmMainTag);
    if (entry.control == nullptr)
        return QJsonValue::Null;
    if (entry.kind == QLatin1String("INPUTBOX"))
        return TaggedRecordJson(host.inputBoxes, entry.control->tag());
    if (entry.kind == QLatin1String("BROWSER"))
        return TaggedRecordJson(host.browsers, entry.control->tag());
    // Every kind not named above is looked up among the buttons, so a new kind with a table of its
    // own needs a branch before this line.
    return TaggedRecordJson(host.buttons, entry.control->tag());
}

QJsonValue PictureJson(const Control& control)
{
    // The picture decides, not its location: a control with a location but no picture reports
    // null.
    if (control.picture().isNull())
        return QJsonValue::Null;
    return control.pictureLocation();
}

QJsonObject ControlJson(const Control& control)
{
    QJsonObject json {
        { "left", control.left() },
        { "top", control.top() },
        { "width", control.width() },
        { "height", control.height() },
        { "visible", control.isVisible() },
        { "mask", MaskJson(control.mask()) },
    };
    // Adds the fields that only some kinds have. There is no default branch, so a compiler that
    // checks switches over enums can point out a kind that was added but not handled here.
    switch (control.kind()) {
    case ControlKind::TxtButton:
        json.insert("caption", control.caption());
        break;
    case ControlKind::TgrButton:
        json.insert("caption", control.caption());
        json.insert("picture", PictureJson(control));
        break;
    case ControlKind::GrfButton:
    case ControlKind::ShpButton:
        json.insert("picture", PictureJson(control));
        break;
    case ControlKind::InputBox:
        json.insert("text", control.text());
        break;
    case ControlKind::Browser:
        // The kind is what justifies the cast: a control that reports Browser must be a
        // BrowserControl.
        json.insert("url", static_cast<const BrowserControl&>(control).LocationURL());
        break;
    }
    return json;
}

// The FORM object is frmMain itself, described as the windows are.
QJsonObject FormControlJson(const Host& host)
{
    // The mask here is the form's mask(), while WindowJson reports shownRegion() for the same
    // window, so the two entries for frmMain can differ.
    const ScreenMetrics& screen = host.platform.screen;
    const Form& form = *host.frmMain;
    return QJsonObject {
        { "left", PositionJson(form.left(), screen.twipsPerPixelX) },
        { "top", PositionJson(form.top(), screen.twipsPerPixelY) },
        { "width", TwipsToPixels(form.width(), screen.twipsPerPixelX) },
        { "height", TwipsToPixels(form.height(), screen.twipsPerPixelY) },
        { "visible", form.isVisible() },
        { "mask", MaskJson(form.mask()) },
    };
}

QJsonValue ObjectControlJson(const Host& host, const ObjectEntry& entry)
{
    // As with the records, the form is answered before the test for a control, since its data
    // comes from frmMain and not from the entry.
    if (entry.kind == QLatin1String("FORM"))
        return FormControlJson(host);
    if (entry.control == nullptr)
        return QJsonValue::Null;
    return ControlJson(*entry.control);
}

QJsonArray ObjectsJson(const Host& host)
{
    QJsonArray list;
    // Objects are numbered from 1 up to and including count(): a count of 3 means entries 1, 2 and
    // 3.
    for (int n = 1; n <= host.objects.count(); ++n) {
        const ObjectEntry& entry = host.objects.entry(n);
        // "record" is the row in the host's table and "control" the live object, so a reader can
        // see where the two have drifted apart.
        list.append(QJsonObject {
            { "name", entry.name },
            { "kind", entry.kind },
            { "record", RecordJson(host, entry) },
            { "control", ObjectControlJson(host, entry) },
        });
    }
    return list;
}

} // namespace

// No region and an empty region are different answers: the first gives null, the second an object
// with area 0.
QJsonValue MaskJson(const std::optional<QRegion>& region)
{
    if (!region)
        return QJsonValue::Null;
    // The rectangles of a QRegion do not overlap, so their areas add up to
    // the region's number of pixels.
    qint64 area = 0;
    // The width is widened before multiplying, so a large region does not overflow an int.
    // Rectangles of 4 x 1 and 2 x 3 give 4 + 6 = 10.
    for (const QRect& rect : *region)
        area += qint64(rect.width()) * rect.height();
    // The box alone does not tell the shape; an area smaller than width times height shows that
    // parts of the box are cut away.
    const QRect box = region->boundingRect();
    return QJsonObject {
        { "x", box.x() },
        { "y", box.y() },
        { "width", box.width() },
        { "height", box.height() },
        { "area", area },
    };
}

// The run supplies whether it ended, its messages and its processes; the other sections come from
// the host. QJsonObject keeps its keys sorted, so the order written here is not the order in the
// output.
QJsonObject StateReport(const Host& host, const RunRecord& run)
{
    return QJsonObject {
        { "ended", run.ended },
        { "messages", MessagesJson(run.messages) },
        { "processes", ProcessesJson(run.processes) },
        { "diagnostics", DiagnosticsJson(host) },
        { "windows", WindowsJson(host) },
        { "settings", SettingsJson(host) },
        { "objects", ObjectsJson(host) },
    };
}

#include "host/interpreter/frmMainEvents.h"

#include "host/Host.h"
#include "host/fetch/Pictures.h"
#include "host/interpreter/ParseState_p.h"
#include "host/interpreter/parseContent.h"
#include "host/script/GlobalFuncs.h"
#include "host/script/ScriptError.h"
#include <QLatin1String>
#include <vector>

// Every script run may add records and controls, fetch pictures with other
// events running meanwhile, or end the Moxlet: records are found again by
// number after each run, never held across it, and nothing more happens once
// the Moxlet has closed. Controls live until the process ends, so a control
// pointer stays good.

namespace {

constexpr int EnterKeyAscii = 13;

template <typename C> C* InstanceOf(const std::vector<C*>& array, int index)
{
    if (index < 1 || index >= static_cast<int>(array.size()))
        return nullptr;
    return array[index];
}

// The record number a control carries as its tag, 0 when it names no record
// of that table.
template <typename Record> int RecordOf(const RecordTable<Record>& table, const Control& control)
{
    const int number = control.tag();
    return number >= 1 && number < static_cast<int>(table.size()) ? number : 0;
}

// The script is taken by value: the run may grow the record tables.
void RunScript(Host& host, EventScript script)
{
    if (!script.isEmpty())
        parseContent(host, script.text(), script.origins());
}

// A picture that cannot be had leaves the control's picture as it is.
void ShowPicture(Host& host, Control& control, const QString& location)
{
    try {
        const QImage picture = GetPicture(host, location);
        control.setPicture(location, picture);
    } catch (const ScriptError& error) {
        host.AddDiagnostic(location, error.message(), host.CurrentOrigin(location));
    }
}

// The bitmap button that was under the pointer gets its normal picture back
// when it has an over picture to undo.
void RestoreHoveredButton(Host& host)
{
    const int number = host.hoveredButton;
    if (number == -1)
        return;
    if (number >= 1 && number <= host.buttonCount() && host.hoveredControl != nullptr) {
        const ButtonRecord& record = host.buttons[number];
        if (!record.overBitmap.isEmpty() && !record.bitmap.isEmpty())
            ShowPicture(host, *host.hoveredControl, QString(record.bitmap));
    }
    host.hoveredButton = -1;
    host.hoveredControl = nullptr;
}

// Pixels of pointer travel as twips of window position.
int64_t Twips(int pixels, double twipsPerPixel) { return static_cast<int64_t>(RoundHalfEven(pixels * twipsPerPixel)); }

// A window already at the end of the range stays there instead of wrapping.
int32_t MovedEdge(int32_t twips, int64_t by)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(twips + by, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Mode 1 holds the window still, 2 lets it move sideways only, 3 up and down
// only; a mode no directive sets holds it still too.
void DragMainWindow(Host& host, int dx, int dy)
{
    const int mode = host.moveRestriction;
    const ScreenMetrics& screen = host.platform.screen;
    if (mode == 0 || mode == 3)
        host.frmMain->setTop(MovedEdge(host.frmMain->top(), Twips(dy, screen.twipsPerPixelY)));
    if (mode == 0 || mode == 2)
        host.frmMain->setLeft(MovedEdge(host.frmMain->left(), Twips(dx, screen.twipsPerPixelX)));
}

// The button's stored script of one event, run when the control has a record.
void RunButtonScript(Host& host, const Control* control, EventScript ButtonRecord::*script)
{
    if (control == nullptr || host.moxletClosed)
        return;
    if (const int number = RecordOf(host.buttons, *control))
        RunScript(host, host.buttons[number].*script);
}

void BitmapButtonMouseDown(Host& host, Control* control)
{
    if (control == nullptr || host.moxletClosed)
        return;
    if (const int number = RecordOf(host.buttons, *control)) {
        const QString downBitmap = host.buttons[number].downBitmap;
        if (!downBitmap.isEmpty())
            ShowPicture(host, *control, downBitmap);
        RunButtonScript(host, control, &ButtonRecord::mouseDownScript);
    }
}

// The normal picture comes back even with the pointer still on the button;
// the over picture returns only when the pointer leaves and comes back.
void BitmapButtonMouseUp(Host& host, Control* control)
{
    if (control == nullptr || host.moxletClosed)
        return;
    if (const int number = RecordOf(host.buttons, *control)) {
        ShowPicture(host, *control, QString(host.buttons[number].bitmap));
        RunButtonScript(host, control, &ButtonRecord::mouseUpScript);
    }
}

// ORDER: over picture, MOUSEOVER script, the previous button's normal
// picture, the new mark; so moving from one bitmap button straight onto
// another swaps the pictures without the bare window between.
void BitmapButtonMouseMove(Host& host, Control* control)
{
    if (control == nullptr || host.moxletClosed)
        return;
    const int number = RecordOf(host.buttons, *control);
    if (number == 0 || number == host.hoveredButton)
        return;
    host.hoveredTextButton = -1;
    const QString overBitmap = host.buttons[number].overBitmap;
    if (!overBitmap.isEmpty())
        ShowPicture(host, *control, overBitmap);
    RunScript(host, host.buttons[number].mouseOverScript);
    if (host.moxletClosed)
        return;
    RestoreHoveredButton(host);
    host.hoveredButton = number;
    host.hoveredControl = control;
}

// A text button is never the hovered bitmap button; its MOUSEOVER script
// runs on the first move after the pointer came from anywhere else.
void TextButtonMouseMove(Host& host, Control* control)
{
    if (control == nullptr || host.moxletClosed)
        return;
    const int number = RecordOf(host.buttons, *control);
    if (number != 0 && number != host.hoveredTextButton) {
        host.hoveredTextButton = number;
        RunScript(host, host.buttons[number].mouseOverScript);
        if (host.moxletClosed)
            return;
    }
    RestoreHoveredButton(host);
}

// Leaving a text button, whatever lies beyond (the bare window, another
// control, outside the window), makes the next entry a new one.
void TextButtonMouseLeave(Host& host, Control* control)
{
    if (control != nullptr && RecordOf(host.buttons, *control) == host.hoveredTextButton)
        host.hoveredTextButton = -1;
}

void TextButtonMouseDown(Host& host, Control* control) { RunButtonScript(host, control, &ButtonRecord::mouseDownScript); }
void TextButtonMouseUp(Host& host, Control* control) { RunButtonScript(host, control, &ButtonRecord::mouseUpScript); }
void ButtonClick(Host& host, Control* control) { RunButtonScript(host, control, &ButtonRecord::clickScript); }
void ButtonDoubleClick(Host& host, Control* control) { RunButtonScript(host, control, &ButtonRecord::doubleClickScript); }

BrowserControl* BrowserInstance(Host& host, int index) { return InstanceOf(host.Browser, index); }

bool IsZelLink(const QString& url) { return url.left(4).toUpper() == QLatin1String("ZEL:"); }

// The handlers of one kind of button control.
struct ButtonHandlers {
    ControlKind kind;
    void (*mouseDown)(Host&, int);
    void (*mouseUp)(Host&, int);
    void (*mouseMove)(Host&, int);
    void (*click)(Host&, int);
    void (*doubleClick)(Host&, int);
    void (*mouseLeave)(Host&, int);
};

void txtButtonLeave(Host& host, int index) { TextButtonMouseLeave(host, InstanceOf(host.txtButton, index)); }
void tgrButtonLeave(Host& host, int index) { TextButtonMouseLeave(host, InstanceOf(host.tgrButton, index)); }

const ButtonHandlers ButtonKinds[] = {
    { ControlKind::TxtButton, txtButton_MouseDown, txtButton_MouseUp, txtButton_MouseMove, txtButton_Click, txtButton_DoubleClick,
        txtButtonLeave },
    { ControlKind::TgrButton, tgrButton_MouseDown, tgrButton_MouseUp, tgrButton_MouseMove, tgrButton_Click, tgrButton_DoubleClick,
        tgrButtonLeave },
    { ControlKind::GrfButton, grfButton_MouseDown, grfButton_MouseUp, grfButton_MouseMove, grfButton_Click, grfButton_DoubleClick,
        nullptr },
    { ControlKind::ShpButton, shpButton_MouseDown, shpButton_MouseUp, shpButton_MouseMove, shpButton_Click, shpButton_DoubleClick,
        nullptr },
};

// One set of handlers serves all buttons of a kind: each call names its
// button by its index.
ControlEvents ButtonEvents(Host& host, const ButtonHandlers& handlers)
{
    return {
        .mouseDown = [&host, &handlers](int index, int, int, int) { handlers.mouseDown(host, index); },
        .mouseMove = [&host, &handlers](int index, int, int, int) { handlers.mouseMove(host, index); },
        .mouseUp = [&host, &handlers](int index, int, int, int) { handlers.mouseUp(host, index); },
        .click = [&host, &handlers](int index) { handlers.click(host, index); },
        .doubleClick = [&host, &handlers](int index) { handlers.doubleClick(host, index); },
        .keyPress = {},
        .mouseLeave = handlers.mouseLeave == nullptr ? std::function<void(int)>()
                                                     : [&host, &handlers](int index) { handlers.mouseLeave(host, index); },
    };
}

ControlEvents InputBoxEvents(Host& host)
{
    return { .mouseDown = {},
        .mouseMove = {},
        .mouseUp = {},
        .click = {},
        .doubleClick = {},
        .keyPress = [&host](int index, int keyAscii) { inputBox_KeyPress(host, index, keyAscii); },
        .mouseLeave = {},
        .textChanged = [&host](int index) { inputBox_Change(host, index); } };
}

// The handlers of the control's kind; nullptr for a kind that raises none.
SharedControlEvents KindEvents(Host& host, ControlKind kind)
{
    if (kind == ControlKind::InputBox)
        return std::make_shared<const ControlEvents>(InputBoxEvents(host));
    for (const ButtonHandlers& handlers : ButtonKinds) {
        if (kind == handlers.kind)
            return std::make_shared<const ControlEvents>(ButtonEvents(host, handlers));
    }
    return nullptr;
}

} // namespace

void Form_MouseDown(Host& host, int, int x, int y)
{
    host.dragStartX = x;
    host.dragStartY = y;
    host.dragging = true;
}

// The window moves with the pointer, so x and y stay near the start point
// while the drag goes on.
void Form_MouseMove(Host& host, int, int x, int y)
{
    host.hoveredTextButton = -1;
    if (host.dragging)
        DragMainWindow(host, x - host.dragStartX, y - host.dragStartY);
    RestoreHoveredButton(host);
}

void Form_MouseUp(Host& host, int, int, int) { host.dragging = false; }

void grfButton_MouseDown(Host& host, int index) { BitmapButtonMouseDown(host, InstanceOf(host.grfButton, index)); }
void shpButton_MouseDown(Host& host, int index) { BitmapButtonMouseDown(host, InstanceOf(host.shpButton, index)); }
void txtButton_MouseDown(Host& host, int index) { TextButtonMouseDown(host, InstanceOf(host.txtButton, index)); }
void tgrButton_MouseDown(Host& host, int index) { TextButtonMouseDown(host, InstanceOf(host.tgrButton, index)); }

void grfButton_MouseUp(Host& host, int index) { BitmapButtonMouseUp(host, InstanceOf(host.grfButton, index)); }
void shpButton_MouseUp(Host& host, int index) { BitmapButtonMouseUp(host, InstanceOf(host.shpButton, index)); }
void txtButton_MouseUp(Host& host, int index) { TextButtonMouseUp(host, InstanceOf(host.txtButton, index)); }
void tgrButton_MouseUp(Host& host, int index) { TextButtonMouseUp(host, InstanceOf(host.tgrButton, index)); }

void grfButton_MouseMove(Host& host, int index) { BitmapButtonMouseMove(host, InstanceOf(host.grfButton, index)); }
void shpButton_MouseMove(Host& host, int index) { BitmapButtonMouseMove(host, InstanceOf(host.shpButton, index)); }
void txtButton_MouseMove(Host& host, int index) { TextButtonMouseMove(host, InstanceOf(host.txtButton, index)); }
void tgrButton_MouseMove(Host& host, int index) { TextButtonMouseMove(host, InstanceOf(host.tgrButton, index)); }

void txtButton_Click(Host& host, int index) { ButtonClick(host, InstanceOf(host.txtButton, index)); }
void tgrButton_Click(Host& host, int index) { ButtonClick(host, InstanceOf(host.tgrButton, index)); }
void grfButton_Click(Host& host, int index) { ButtonClick(host, InstanceOf(host.grfButton, index)); }
void shpButton_Click(Host& host, int index) { ButtonClick(host, InstanceOf(host.shpButton, index)); }

void txtButton_DoubleClick(Host& host, int index) { ButtonDoubleClick(host, InstanceOf(host.txtButton, index)); }
void tgrButton_DoubleClick(Host& host, int index) { ButtonDoubleClick(host, InstanceOf(host.tgrButton, index)); }
void grfButton_DoubleClick(Host& host, int index) { ButtonDoubleClick(host, InstanceOf(host.grfButton, index)); }
void shpButton_DoubleClick(Host& host, int index) { ButtonDoubleClick(host, InstanceOf(host.shpButton, index)); }

// Enter runs the box's CHANGED script; the record already holds the text the
// box shows, which every change copies (inputBox_Change).
void inputBox_KeyPress(Host& host, int index, int keyAscii)
{
    Control* box = InstanceOf(host.inputBox, index);
    if (box == nullptr || host.moxletClosed || keyAscii != EnterKeyAscii)
        return;
    if (const int number = RecordOf(host.inputBoxes, *box))
        RunScript(host, host.inputBoxes[number].changedScript);
}

// The record follows every change of the box's text (a key, a paste, a
// deletion, a TEXT command), so a script reads the box as the user sees it.
void inputBox_Change(Host& host, int index)
{
    const Control* box = InstanceOf(host.inputBox, index);
    if (box == nullptr)
        return;
    if (const int number = RecordOf(host.inputBoxes, *box))
        host.inputBoxes[number].text = box->text();
}

// A "ZEL:" link carries statements, not an address: they run, the browser
// stays on its page, and neither the record nor BEFORENAVIGATE sees it.
void Browser_BeforeNavigate2(Host& host, int index, const QString& url, bool& cancel)
{
    if (index < 1 || host.moxletClosed)
        return;
    if (IsZelLink(url)) {
        // The statements have no lines of a file: they name the page.
        const BrowserControl* page = BrowserInstance(host, index);
        parseContent(host, StatementsFromLink(url.mid(4)), LineOrigins(page ? page->LocationURL() : QString()));
        cancel = true;
        return;
    }
    const BrowserControl* browser = BrowserInstance(host, index);
    if (browser == nullptr)
        return;
    if (const int number = RecordOf(host.browsers, *browser)) {
        host.browsers[number].targetUrl = url;
        RunScript(host, host.browsers[number].beforeNavigateScript);
    }
}

void Browser_FrameLinkRefused(Host& host, int index, const QString& url, const QString& frameOrigin)
{
    const BrowserControl* browser = BrowserInstance(host, index);
    if (browser == nullptr || host.moxletClosed)
        return;
    const int number = RecordOf(host.browsers, *browser);
    const QString where = number != 0 ? QString(host.browsers[number].name) : url;
    host.AddDiagnostic(where,
        QStringLiteral("The \"ZEL:\" link %1 from a frame of the page runs nothing: the page holds a frame of %2, not "
                       "of the page's own origin.")
            .arg(url, frameOrigin));
}

void Browser_NavigateComplete2(Host& host, int index)
{
    const BrowserControl* browser = BrowserInstance(host, index);
    if (browser == nullptr || host.moxletClosed)
        return;
    if (const int number = RecordOf(host.browsers, *browser)) {
        host.browsers[number].location = browser->LocationURL();
        RunScript(host, host.browsers[number].afterNavigateScript);
    }
}

// The handlers of a kind are made with its first control and shared by all
// of them, so a control's events cost it no memory of its own.
void AttachControlEvents(Host& host, Control& control)
{
    SharedControlEvents& events = host.controlEvents[static_cast<size_t>(control.kind())];
    if (!events)
        events = KindEvents(host, control.kind());
    if (events)
        control.setEvents(events);
}

BrowserControl::Events BrowserNavigationEvents(Host& host, const BrowserControl& browser)
{
    const int index = browser.index();
    return {
        .beforeNavigate = [&host, index](const QString& url, bool& cancel) { Browser_BeforeNavigate2(host, index, url, cancel); },
        .navigateComplete = [&host, index] { Browser_NavigateComplete2(host, index); },
        .scriptError = {},
        .frameLinkRefused = [&host, index](const QString& url,
                                const QString& frameOrigin) { Browser_FrameLinkRefused(host, index, url, frameOrigin); },
    };
}

void AttachFormEvents(Host& host)
{
    host.frmMain->setFormEvents({
        .mouseDown = [&host](int, int button, int x, int y) { Form_MouseDown(host, button, x, y); },
        .mouseMove = [&host](int, int button, int x, int y) { Form_MouseMove(host, button, x, y); },
        .mouseUp = [&host](int, int button, int x, int y) { Form_MouseUp(host, button, x, y); },
        .click = {},
        .doubleClick = {},
        .keyPress = {},
    });
}

#include "host/interpreter/ObjectBlocks_p.h"

#include "host/Host.h"
#include "host/fetch/Locations.h"
#include "host/fetch/Pictures.h"
#include "host/interpreter/frmMainEvents.h"
#include "host/script/GlobalFuncs.h"
#include "host/script/ParseError.h"
#include "host/script/ScriptError.h"
#include "host/window/Placement.h"
#include "host/window/Regions.h"
#include "platform/Controls.h"
#include "platform/LocalFiles.h"
#include "platform/MessageBox.h"
#include <utility>

namespace {

constexpr int ObjectKindColumn = 8;

// A control's picture is fetched before the control is made: a picture that
// cannot be had abandons the line with nothing made, registered or shown, and
// its record stays. The fetch may run other scripts meanwhile, which may add
// records, so records are found again by number after it, never held across.

// A control that is to show is made so: on a window that has not shown yet
// it then needs no show of its own.
ControlVisibility VisibilityOf(bool visible) { return visible ? ControlVisibility::Shown : ControlVisibility::Hidden; }

Control& NewControl(Host& host, ControlKind kind, int index, bool visible)
{
    Control* control = host.frmMain->createControl(kind, index, VisibilityOf(visible));
    if (control == nullptr)
        throw ScriptError(QStringLiteral("The control could not be created."));
    return *control;
}

// Input boxes and browsers take the number of their record as their instance
// number; a script that ran while this block was open may have taken it.
template <typename C> void PlaceInstance(std::vector<C*>& array, int index, C* control)
{
    if (static_cast<int>(array.size()) <= index)
        array.resize(index + 1, nullptr);
    array[index] = control;
}

template <typename C> void RequireFreeInstance(const std::vector<C*>& array, int index)
{
    if (index < static_cast<int>(array.size()) && array[index] != nullptr)
        throw ScriptError(QStringLiteral("Object already loaded"));
}

void CreateTgrButton(Host& host, int recordNumber)
{
    const QImage picture = GetPicture(host, host.buttons[recordNumber].bitmap);
    ButtonRecord& record = host.buttons[recordNumber];
    Control& button = NewControl(host, ControlKind::TgrButton, host.tgrButtonCount() + 1, record.visible);
    host.tgrButton.push_back(&button);
    host.objects.RegisterObject(&button, record.name, QStringLiteral("TGRBUTTON"));
    button.setCaption(record.caption);
    PlaceControl(host, button, record.name, { record.left, record.top, record.width, record.height });
    button.setVisible(record.visible);
    button.setPicture(record.bitmap, picture);
    button.setTag(recordNumber);
    AttachControlEvents(host, button);
}

void CreateTxtButton(Host& host, int recordNumber)
{
    ButtonRecord& record = host.buttons[recordNumber];
    Control& button = NewControl(host, ControlKind::TxtButton, host.txtButtonCount() + 1, record.visible);
    host.txtButton.push_back(&button);
    host.objects.RegisterObject(&button, record.name, QStringLiteral("TXTBUTTON"));
    button.setCaption(record.caption);
    PlaceControl(host, button, record.name, { record.left, record.top, record.width, record.height });
    button.setVisible(record.visible);
    button.setTag(recordNumber);
    AttachControlEvents(host, button);
}

void CreateGrfButton(Host& host, int recordNumber)
{
    const QImage picture = GetPicture(host, host.buttons[recordNumber].bitmap);
    ButtonRecord& record = host.buttons[recordNumber];
    Control& button = NewControl(host, ControlKind::GrfButton, host.grfButtonCount() + 1, record.visible);
    host.grfButton.push_back(&button);
    host.objects.RegisterObject(&button, record.name, QStringLiteral("GRFBUTTON"));
    PlaceControl(host, button, record.name, { record.left, record.top, record.width, record.height });
    button.setPicture(record.bitmap, picture);
    button.setVisible(record.visible);
    button.setTag(recordNumber);
    AttachControlEvents(host, button);
}

// The record's width and height are not applied: the box takes the size of
// its picture.
void CreateShpButton(Host& host, int recordNumber)
{
    const QImage picture = GetPicture(host, host.buttons[recordNumber].bitmap);
    ButtonRecord& record = host.buttons[recordNumber];
    Control& button = NewControl(host, ControlKind::ShpButton, host.shpButtonCount() + 1, record.visible);
    host.shpButton.push_back(&button);
    host.objects.RegisterObject(&button, record.name, QStringLiteral("SHPBUTTON"));
    button.setPicture(record.bitmap, picture);
    PlaceControl(host, button, record.name, { record.left, record.top, {}, {} });
    CheckPictureSize(host, record.name, picture.width(), picture.height());
    button.setVisible(record.visible);
    ShapeButtonFromPicture(button, picture);
    button.setTag(recordNumber);
    AttachControlEvents(host, button);
}

// The control kind follows from the type and whether there is a bitmap; any
// other combination makes nothing.
void CreateButton(Host& host)
{
    const int recordNumber = host.buttonCount();
    const ButtonRecord& record = host.buttons[recordNumber];
    const bool hasBitmap = !record.bitmap.isEmpty();
    if (record.type == QLatin1String("TEXT") && hasBitmap)
        CreateTgrButton(host, recordNumber);
    else if (record.type == QLatin1String("TEXT"))
        CreateTxtButton(host, recordNumber);
    else if (record.type == QLatin1String("GRAPHICAL") && hasBitmap)
        CreateGrfButton(host, recordNumber);
    else if (record.type == QLatin1String("SHAPED") && hasBitmap)
        CreateShpButton(host, recordNumber);
}

// The text box is always shown; the record's visible flag is only read back.
void CreateInputBox(Host& host)
{
    const int recordNumber = host.inputBoxCount();
    RequireFreeInstance(host.inputBox, recordNumber);
    InputBoxRecord& record = host.inputBoxes[recordNumber];
    Control& box = NewControl(host, ControlKind::InputBox, recordNumber, true);
    PlaceInstance(host.inputBox, recordNumber, &box);
    host.objects.RegisterObject(&box, record.name, QStringLiteral("INPUTBOX"));
    PlaceControl(host, box, record.name, { record.left, record.top, record.width, record.height });
    box.setText(record.text);
    box.setTag(recordNumber);
    AttachControlEvents(host, box);
    box.setVisible(true);
}

// A page's script error, reported when the browser is not silent.
void ShowScriptError(Host& host, const QString& message)
{
    host.platform.messages.showMessage(QStringLiteral("Script Error"), message, MessageIcon::Exclamation);
}

BrowserControl& NewBrowser(Host& host, int index)
{
    auto* browser = dynamic_cast<BrowserControl*>(host.frmMain->createControl(ControlKind::Browser, index));
    if (browser == nullptr)
        throw ScriptError(QStringLiteral("The web browser could not be loaded."));
    return *browser;
}

void CreateBrowser(Host& host)
{
    const int recordNumber = host.browserCount();
    const QString maskLocation = host.browsers[recordNumber].mask;
    const QImage mask = maskLocation.isEmpty() ? QImage() : GetPicture(host, maskLocation);
    RequireFreeInstance(host.Browser, recordNumber);
    BrowserControl& browser = NewBrowser(host, recordNumber);
    PlaceInstance(host.Browser, recordNumber, &browser);
    BrowserRecord& record = host.browsers[recordNumber];
    host.objects.RegisterObject(&browser, record.name, QStringLiteral("BROWSER"));
    PlaceControl(host, browser, record.name, { record.left, record.top, record.width, record.height });
    if (!maskLocation.isEmpty())
        ShapeBrowserFromPicture(browser, mask);
    browser.setTag(recordNumber);
    browser.setVisible(record.visible);
    browser.setSilent(!record.jsErrors);
    BrowserControl::Events events = BrowserNavigationEvents(host, browser);
    events.scriptError = [&host](const QString& message) { ShowScriptError(host, message); };
    browser.setBrowserEvents(std::move(events));
    browser.Navigate(BrowserAddress(record.location));
}

// The form is frmMain itself: it is registered without a control and carries
// the record number as frmMain's tag.
void CompleteForm(Host& host)
{
    const int recordNumber = host.formCount();
    host.objects.RegisterObject(nullptr, host.forms[recordNumber].name, QStringLiteral("FORM"));
    host.frmMainTag = recordNumber;
}

} // namespace

void OpenObjectBlock(Host& host, ParseState& state, const QString& line)
{
    // An OBJECT line inside an open block simply starts the new block; the
    // old record stays without a control.
    // A valid kind is kept as the literal, which costs no copy.
    int position = ObjectKindColumn;
    QString upperCased;
    const QStringView kind = NextUpperTokenView(line, position, upperCased);
    if (IsKeyword(kind, QLatin1String("BUTTON"))) {
        state.currentKind = QStringLiteral("BUTTON");
        state.openKind = ParseState::BlockKind::Button;
        host.buttons.emplace_back();
    } else if (IsKeyword(kind, QLatin1String("INPUTBOX"))) {
        state.currentKind = QStringLiteral("INPUTBOX");
        state.openKind = ParseState::BlockKind::InputBox;
        host.inputBoxes.emplace_back();
    } else if (IsKeyword(kind, QLatin1String("BROWSER"))) {
        state.currentKind = QStringLiteral("BROWSER");
        state.openKind = ParseState::BlockKind::Browser;
        host.browsers.emplace_back();
    } else if (IsKeyword(kind, QLatin1String("FORM"))) {
        state.currentKind = QStringLiteral("FORM");
        state.openKind = ParseState::BlockKind::Form;
        host.forms.emplace_back();
    } else {
        state.currentKind = kind.toString();
        state.openKind = ParseState::BlockKind::Invalid;
        ShowParseError(host.platform.messages, line, QStringLiteral("Invalid Object"));
    }
}

void CloseObjectBlock(Host& host, ParseState& state, const QString&)
{
    // The block ends even when its control cannot be made.
    const QString kind = std::exchange(state.currentKind, QString());
    if (kind == QLatin1String("BUTTON"))
        CreateButton(host);
    else if (kind == QLatin1String("INPUTBOX"))
        CreateInputBox(host);
    else if (kind == QLatin1String("BROWSER"))
        CreateBrowser(host);
    else if (kind == QLatin1String("FORM"))
        CompleteForm(host);
}

QString BrowserAddress(const QString& location) { return LocalFileExists(location) ? MapLocalPath(location) : location; }

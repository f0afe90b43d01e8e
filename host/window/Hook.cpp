#include "host/window/Hook.h"

#include "host/Host.h"
#include "host/fetch/Pictures.h"
#include "host/script/ScriptError.h"

namespace {

// One screen pixel of pointer travel moves the window by one pixel: the
// twips per pixel of the screen (15 at 96 dpi).
void DragStep(Host& host, const MouseHookRecord& record)
{
    AlphaPair& pair = host.alphaPair;
    const ScreenMetrics& screen = host.platform.screen;
    const int dx = record.screen.x() - pair.alphaDragLastX;
    const int dy = record.screen.y() - pair.alphaDragLastY;
    Form& main = *host.frmMain;
    // Form positions are in twips, records in pixels: 4 pixels to the right at 15 twips per pixel
    // add 60 to left.
    const int left = main.left() + static_cast<int>(RoundHalfEven(dx * screen.twipsPerPixelX));
    const int top = main.top() + static_cast<int>(RoundHalfEven(dy * screen.twipsPerPixelY));
    // 0 moves freely, 2 only sideways, 3 only up and down; with other values the window stays put.
    switch (host.moveRestriction) {
    case 0:
        main.setPosition(left, top);
        break;
    case 2:
        main.setLeft(left);
        break;
    case 3:
        main.setTop(top);
        break;
    default:
        break;
    }
    // Updated even for an axis that is held, so the next record adds only its own travel and not
    // this one again.
    pair.alphaDragLastX = record.screen.x();
    pair.alphaDragLastY = record.screen.y();
}

void WhileDragging(Host& host, const MouseHookRecord& record)
{
    if (record.message == MouseMessage::Move) {
        DragStep(host, record);
    } else if (record.message == MouseMessage::LeftUp) {
        host.alphaPair.alphaDragging = false;
        if (record.window == host.frmStartUp.get())
            host.frmStartUp->releaseMouse();
    }
}

// The pointer has left the bitmap button it was on for the PNG.
void RestoreHoveredButton(Host& host)
{
    const int number = host.hoveredButton;
    Control* control = host.hoveredControl;
    host.hoveredButton = -1;
    host.hoveredControl = nullptr;
    if (number < 1 || number > host.buttonCount() || !control)
        return;
    const ButtonRecord& record = host.buttons[static_cast<size_t>(number)];
    if (record.overBitmap.isEmpty() || record.bitmap.isEmpty())
        return;
    try {
        control->setPicture(record.bitmap, GetPicture(host, record.bitmap));
    } catch (const ScriptError& error) {
        host.AddDiagnostic(record.bitmap, error.message(), host.CurrentOrigin(record.bitmap));
    }
}

void OnStartUpWindow(Host& host, const MouseHookRecord& record)
{
    if (record.message == MouseMessage::Move) {
        RestoreHoveredButton(host);
    } else if (record.message == MouseMessage::LeftDown) {
        AlphaPair& pair = host.alphaPair;
        pair.alphaDragging = true;
        pair.alphaDragLastX = record.screen.x();
        pair.alphaDragLastY = record.screen.y();
        host.frmStartUp->captureMouse();
        host.frmMain->raise();
    }
}

}

bool MouseHookProc(Host& host, const MouseHookRecord& record)
{
    const bool onStartUp = record.window == host.frmStartUp.get();
    if (onStartUp)
        host.frmStartUp->setCursor(host.frmMain->cursor());
    // Tested before the window, so a drag keeps receiving, and swallowing, records from other
    // windows as well.
    if (host.alphaPair.alphaDragging) {
        WhileDragging(host, record);
        return true;
    }
    if (onStartUp) {
        OnStartUpWindow(host, record);
        return true;
    }
    return false;
}

#include "host/window/WindowProc.h"

#include "host/Host.h"
#include "platform/Taskbar.h"

namespace {

void MainWindowMoved(Host& host) { host.frmStartUp->setPosition(host.frmMain->left(), host.frmMain->top()); }

// The PNG goes with the objects: it does not stay on screen alone while
// frmMain is minimised.
void MainWindowMinimized(Host& host)
{
    if (!host.frmStartUp->isVisible())
        return;
    host.frmStartUp->hide();
    host.alphaPair.hiddenWhileMinimized = true;
}

void MainWindowRestored(Host& host)
{
    SetTaskbarButton(*host.frmMain, host.showInTaskbar);
    if (!host.alphaPair.hiddenWhileMinimized || host.frmMain->isMinimized())
        return;
    host.alphaPair.hiddenWhileMinimized = false;
    if (host.moxletClosed)
        return;
    host.frmStartUp->show();
    host.frmMain->raise();
}

}

void SubclassMainWindow(Host& host)
{
    host.frmMain->setWindowEvents(WindowEvents {
        .moved = [&host] { MainWindowMoved(host); },
        .sizeRestored = [&host] { MainWindowRestored(host); },
        // The window manager raised frmMain alone: the PNG goes directly
        // below it again.
        .activated = [&host] { host.frmStartUp->stackUnder(*host.frmMain); },
        .minimized = [&host] { MainWindowMinimized(host); },
        .movedBySystem = {},
        .desktopChanged = [&host] { host.frmStartUp->moveToDesktopOf(*host.frmMain); },
    });
}

void RestoreMainWindowProc(Host& host) { host.frmMain->setWindowEvents({}); }

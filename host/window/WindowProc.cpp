/*
 * Installs and removes the callbacks that make frmStartUp follow frmMain and refresh its taskbar
 * button; they hold the host by reference, so it must outlive them.
 */
#include "host/window/WindowProc.h"

#include "host/Host.h"
#include "platform/Taskbar.h"

namespace {

void MainWindowMoved(Host& host) { host.frmStartUp->setPosition(host.frmMain->left(), host.frmMain->top()); }

}

void SubclassMainWindow(Host& host)
{
    host.frmMain->setWindowEvents(WindowEvents {
        [&host] { MainWindowMoved(host); },
        [&host] { SetTaskbarButton(*host.frmMain, host.showInTaskbar); },
        // frmMain's own raise keeps it above frmStartUp.
        {},
    });
}

void RestoreMainWindowProc(Host& host) { host.frmMain->setWindowEvents({}); }

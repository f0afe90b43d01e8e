#include "host/window/Shutdown.h"

#include "host/Host.h"
#include "host/window/LoadingWindow.h"
#include <QCoreApplication>

void UnloadMainForm(Host& host)
{
    if (host.frmLoading->isLoaded())
        UnloadLoadingWindow(host);
    host.frmStartUp->unload();
    host.frmMain->unload();
    host.moxletClosed = true;
    // The host has no other shutdown: its event loop ends with the last window.
    if (AllFormsUnloaded(host))
        QCoreApplication::quit();
}

bool AllFormsUnloaded(const Host& host)
{
    return !host.frmStartUp->isLoaded() && !host.frmMain->isLoaded() && !host.frmLoading->isLoaded();
}

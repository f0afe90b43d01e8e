#include "host/window/Shutdown.h"

#include "host/Host.h"
#include "host/window/AlphaWindow.h"
#include "host/window/Cursors.h"
#include "host/window/LoadingWindow.h"
#include "host/window/WindowProc.h"
#include <QCoreApplication>

namespace {

// frmStartUp's unload handler: the class cursors back to the system's, and
// the alpha window with its pictures gone.
void UnloadStartUpForm(Host& host)
{
    SetGlobalCursor(host, QString());
    SetButtonCursor(host, QString());
    SetInputBoxCursor(host, QString());
    UndoBackShaping(host);
    host.frmStartUp->setAlphaPicture(QImage());
    host.frmStartUp->unload();
}

}

void UnloadMainForm(Host& host)
{
    if (host.alphaBackgroundOn) {
        RestoreMainWindowProc(host);
        host.alphaBackgroundOn = false;
    }
    if (host.frmLoading->isLoaded())
        UnloadLoadingWindow(host);
    UnloadStartUpForm(host);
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

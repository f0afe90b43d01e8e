#include "host/window/Background.h"

#include "host/Host.h"
#include "host/fetch/Pictures.h"
#include "host/window/AlphaWindow.h"
#include "host/window/Regions.h"
#include "host/window/WindowProc.h"
#include "platform/Form.h"
#include "platform/OsVersion.h"

namespace {

void UndoAlphaBackground(Host& host)
{
    if (!host.alphaBackgroundOn)
        return;
    host.alphaBackgroundOn = false;
    RestoreMainWindowProc(host);
    UndoBackShaping(host);
    host.backgroundMode = 0;
}

void ApplyAlphaBackground(Host& host, const QImage& picture)
{
    DoBackShaping(host, picture);
    PrepareAlphaOverlay(host, host.alphaPair.bgPic);
    SubclassMainWindow(host);
    host.alphaBackgroundOn = true;
    host.frmStartUp->setLeft(host.frmMain->left());
    host.frmStartUp->setTop(host.frmMain->top());
    // Lines after EXIT still run; they must not bring a window back.
    if (!host.moxletClosed) {
        host.frmStartUp->show();
        host.frmMain->show();
        host.frmMain->raise();
    }
    host.backgroundMode = 2;
    host.clipChildren1.setVisible(host.clipObjects);
}

// The picture comes first: a location that cannot be loaded raises before
// anything changes, and one already known to fail gives no picture and
// leaves the window as it is.
void ApplyBitmapBackground(Host& host, const QString& bitmapLocation)
{
    const QImage picture = GetPicture(host, bitmapLocation);
    if (picture.isNull())
        return;
    host.frmStartUp->hide();
    host.frmMain->setPicture(picture);
    ShapeFormFromPicture(host, *host.frmMain, picture);
    host.backgroundMode = 1;
}

}

void ApplyBackground(Host& host, const QString& bitmapLocation, const QString& alphaLocation)
{
    // The PNG is decoded before anything changes: one that gives no picture
    // leaves every background as it is, even an alpha background already up.
    std::optional<QImage> alphaPicture;
    if (!alphaLocation.isEmpty() && IsOsVersion5OrLater()) {
        alphaPicture = DecodeAlphaPicture(host, alphaLocation);
        if (!alphaPicture) {
            host.AddDiagnostic(alphaLocation, QStringLiteral("The alpha picture cannot be decoded: ") + alphaLocation);
            return;
        }
    }
    UndoAlphaBackground(host);
    if (alphaPicture)
        ApplyAlphaBackground(host, *alphaPicture);
    else if (!bitmapLocation.isEmpty())
        ApplyBitmapBackground(host, bitmapLocation);
}

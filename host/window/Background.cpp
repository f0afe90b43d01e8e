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
    host.frmStartUp->setPosition(host.frmMain->left(), host.frmMain->top());
    // Lines after EXIT still run; they must not bring a window back.
    if (!host.moxletClosed) {
        host.frmStartUp->show();
        host.frmMain->show();
        host.frmMain->raise();
    }
    host.backgroundMode = 2;
    host.clipChildren1.setVisible(host.clipObjects);
}

void ApplyBitmapBackground(Host& host, const QImage& picture)
{
    host.frmStartUp->hide();
    host.frmMain->setPicture(picture);
    ShapeFormFromPicture(host, *host.frmMain, picture);
    host.backgroundMode = 1;
}

}

void ApplyBackground(Host& host, const QString& bitmapLocation, const QString& alphaLocation)
{
    // The pictures are loaded before anything changes: one that gives no
    // picture leaves every background as it is, even an alpha background
    // already up. A bitmap that cannot be loaded raises here, or gives no
    // picture when it failed before.
    std::optional<QImage> alphaPicture;
    if (!alphaLocation.isEmpty() && IsOsVersion5OrLater()) {
        alphaPicture = DecodeAlphaPicture(host, alphaLocation);
        if (!alphaPicture) {
            host.AddDiagnostic(alphaLocation, QStringLiteral("The alpha picture cannot be decoded: ") + alphaLocation);
            return;
        }
    }
    QImage bitmap;
    if (!alphaPicture && !bitmapLocation.isEmpty()) {
        bitmap = GetPicture(host, bitmapLocation);
        if (bitmap.isNull()) {
            host.AddDiagnostic(bitmapLocation, QStringLiteral("The bitmap cannot be loaded: ") + bitmapLocation);
            return;
        }
    }
    UndoAlphaBackground(host);
    if (alphaPicture)
        ApplyAlphaBackground(host, *alphaPicture);
    else if (!bitmap.isNull())
        ApplyBitmapBackground(host, bitmap);
}

#include "host/window/Background.h"

#include "host/Host.h"
#include "host/fetch/Pictures.h"
#include "host/window/Regions.h"
#include "platform/Form.h"

namespace {

// The per-pixel alpha pair is not built yet, so the only thing to take back
// when it is marked as up is the mode it set.
void UndoAlphaBackground(Host& host)
{
    if (!host.alphaBackgroundOn)
        return;
    host.alphaBackgroundOn = false;
    host.backgroundMode = 0;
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

// Without per-pixel alpha the alpha location is not used, as on a system
// that cannot show such a window: the bitmap location alone decides.
void ApplyBackground(Host& host, const QString& bitmapLocation, const QString& /*alphaLocation*/)
{
    UndoAlphaBackground(host);
    if (!bitmapLocation.isEmpty())
        ApplyBitmapBackground(host, bitmapLocation);
}

#include "host/window/LoadingWindow.h"

#include "host/Host.h"
#include "host/fetch/Pictures.h"
#include "host/window/Shutdown.h"
#include <QCoreApplication>
#include <QRegion>
#include <vector>

namespace {

// The pixels of the picture that are not the mask colour, as runs per row.
QRegion RegionWithoutMaskColor(const QImage& picture, const MaskColor& mask)
{
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb cut = qRgb(mask.red, mask.green, mask.blue) & RGB_MASK;
    std::vector<QRect> runs;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        int x = 0;
        while (x < pixels.width()) {
            while (x < pixels.width() && (row[x] & RGB_MASK) == cut)
                ++x;
            const int start = x;
            while (x < pixels.width() && (row[x] & RGB_MASK) != cut)
                ++x;
            if (x > start)
                runs.emplace_back(start, y, x - start, 1);
        }
    }
    QRegion region;
    region.setRects(runs.data(), static_cast<int>(runs.size()));
    return region;
}

// The window as it is when freshly loaded: the label, no picture, no shape.
void ShowLoadingLabel(Form& form)
{
    form.setLabelVisible(true);
    form.setPicture(QImage());
    form.setMask(std::nullopt);
}

void ShowLoadingImage(Host& host, const QImage& picture)
{
    Form& form = *host.frmLoading;
    const ScreenMetrics& screen = host.platform.screen;
    form.setPicture(picture);
    form.setWidth(static_cast<int>(RoundHalfEven(picture.width() * screen.twipsPerPixelX)));
    form.setHeight(static_cast<int>(RoundHalfEven(picture.height() * screen.twipsPerPixelY)));
    form.setMask(host.loadingImageShaped ? std::optional(RegionWithoutMaskColor(picture, host.maskColor)) : std::nullopt);
}

// frmLoading's load handler. A picture that cannot be decoded raises
// ScriptError to the caller, which keeps it as a diagnostic.
void frmLoading_Load(Host& host)
{
    Form& form = *host.frmLoading;
    ShowLoadingLabel(form);
    if (host.loadingImagePath.isEmpty())
        return;
    const QImage picture = GetPicture(host, host.loadingImagePath);
    // A picture that cannot be had (a remote one while offline) leaves the
    // label, rather than a window of no size.
    if (picture.isNull())
        return;
    form.setLabelVisible(false);
    ShowLoadingImage(host, picture);
}

}

void ShowLoadingWindow(Host& host)
{
    // Lines after EXIT still run; they must not bring a window back, which
    // would also keep the ended host alive.
    if (host.moxletClosed)
        return;
    if (!host.frmLoading->isLoaded())
        frmLoading_Load(host);
    host.frmLoading->show();
}

void HideLoadingWindow(Host& host) { host.frmLoading->hide(); }

void UnloadLoadingWindow(Host& host)
{
    host.frmLoading->unload();
    if (AllFormsUnloaded(host))
        QCoreApplication::quit();
}

#include "host/window/AlphaWindow.h"

#include "host/Host.h"
#include "host/fetch/LocalFile.h"
#include "host/window/Hook.h"
#include <QFile>
#include <QImageReader>

namespace {

constexpr qint64 LargestAlphaFile = 64 * 1024 * 1024;
// What the window system can hold, and a bound on the memory a picture from
// any server can take.
constexpr int LargestAlphaSide = 8192;

int PixelsToTwips(int pixels, double twipsPerPixel) { return static_cast<int>(RoundHalfEven(pixels * twipsPerPixel)); }

QColor MaskQColor(const MaskColor& mask) { return QColor(mask.red, mask.green, mask.blue); }

void StartUpWindowMoved(Host& host)
{
    Form& startUp = *host.frmStartUp;
    if (host.alphaBackgroundOn && (startUp.left() != host.frmMain->left() || startUp.top() != host.frmMain->top()))
        host.frmMain->setPosition(startUp.left(), startUp.top());
}

}

// Two colours, one bit a pixel: a thirty-second of the picture's memory.
QImage BuildMaskImage(const QImage& picture, QRgb maskColor)
{
    const QImage source = picture.format() == QImage::Format_ARGB32 ? picture : picture.convertToFormat(QImage::Format_ARGB32);
    QImage mask(source.size(), QImage::Format_Mono);
    mask.setColorTable({ qRgb(0, 0, 0), 0xff000000u | (maskColor & RGB_MASK) });
    mask.fill(0);
    const int width = source.width();
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        uchar* out = mask.scanLine(y);
        for (int x = 0; x < width; ++x) {
            if ((in[x] >> 24) == 0xffu)
                out[x >> 3] |= uchar(0x80u >> (x & 7));
        }
    }
    return mask;
}

std::optional<QImage> DecodeAlphaPicture(Host& host, const QString& location)
{
    QFile file(GetLocalFile(host, location));
    if (file.size() > LargestAlphaFile || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    // The size from the header is tested before decoding, so an oversized picture costs no pixel
    // memory. A format that reports no size passes here and is tested after read().
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > LargestAlphaSide || size.height() > LargestAlphaSide))
        return std::nullopt;
    const QImage picture = reader.read();
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0 || picture.width() > LargestAlphaSide
        || picture.height() > LargestAlphaSide)
        return std::nullopt;
    // A picture without an alpha channel comes out with alpha 255 everywhere, so its mask image is
    // one solid colour.
    return picture.convertToFormat(QImage::Format_ARGB32);
}

void DoBackShaping(Host& host, const QImage& picture)
{
    AlphaPair& pair = host.alphaPair;
    pair.picturesHeld = true;
    pair.layerPicture = picture;
    pair.bgPic = BuildMaskImage(picture, qRgb(host.maskColor.red, host.maskColor.green, host.maskColor.blue));
    const ScreenMetrics& screen = host.platform.screen;
    // The client area one pixel wider and higher than the picture; the
    // forms have no frame, so client and window are one.
    host.frmStartUp->setWidth(PixelsToTwips(pair.bgPic.width() + 1, screen.twipsPerPixelX));
    // At 15 twips per pixel, a picture 100 pixels high gives (100 + 1) * 15 = 1515 twips.
    host.frmStartUp->setHeight(PixelsToTwips(pair.bgPic.height() + 1, screen.twipsPerPixelY));
    DrawAlphaWindow(host, picture);
    // The callback holds a reference to the host, so the hook must be gone before the host is.
    pair.mouseHook = InstallMouseHook({ host.frmStartUp.get(), host.frmMain.get(), host.frmLoading.get() },
        [&host](const MouseHookRecord& record) { return MouseHookProc(host, record); });
}

// The picture is drawn as it is, its colours not premultiplied: the window
// shows it with its own alpha.
void DrawAlphaWindow(Host& host, const QImage& picture)
{
    host.frmStartUp->setAlphaPicture(picture);
    host.frmStartUp->setWindowEvents(WindowEvents {
        .moved = {},
        .sizeRestored = {},
        // A window manager raises the window that is clicked: the objects
        // stay above it.
        .activated =
            [&host] {
                if (host.alphaBackgroundOn)
                    host.frmMain->raise();
            },
        .minimized = {},
        // A window manager's move of the PNG moves the objects with it, to
        // another desktop too.
        .movedBySystem = [&host] { StartUpWindowMoved(host); },
        .desktopChanged =
            [&host] {
                if (host.alphaBackgroundOn)
                    host.frmMain->moveToDesktopOf(*host.frmStartUp);
            },
    });
}

void UndoBackShaping(Host& host)
{
    AlphaPair& pair = host.alphaPair;
    if (pair.picturesHeld) {
        pair.layerPicture = QImage();
        pair.bgPic = QImage();
        host.frmMain->setUnderlayPicture(QImage());
        host.frmStartUp->setWindowEvents({});
        pair.picturesHeld = false;
        pair.hiddenWhileMinimized = false;
    }
    if (pair.mouseHook) {
        pair.mouseHook.reset();
        if (pair.alphaDragging)
            host.frmStartUp->releaseMouse();
        pair.alphaDragging = false;
    }
}

void PrepareAlphaOverlay(Host& host, const QImage& maskImage)
{
    Form& main = *host.frmMain;
    const ScreenMetrics& screen = host.platform.screen;
    main.setBackColor(MaskQColor(host.maskColor));
    // Under its controls the window shows the skin rather than the mask
    // colour, so their soft edges blend with the skin, never with the key.
    main.setUnderlayPicture(host.alphaPair.layerPicture);
    main.setWidth(PixelsToTwips(maskImage.width(), screen.twipsPerPixelX));
    main.setHeight(PixelsToTwips(maskImage.height(), screen.twipsPerPixelY));
    host.clipChildren1.setMaskPicture(maskImage);
    if (main.left() == UnsetPosition)
        main.setLeft(static_cast<int>(screen.widthTwips() / 2 - main.width() / 2));
    if (main.top() == UnsetPosition)
        main.setTop(static_cast<int>(screen.heightTwips() / 2 - main.height() / 2));
    SetLayeredStyle(main, true);
    const MaskColor& mask = host.maskColor;
    ApplyLayerAttributes(main, int64_t(mask.red) | int64_t(mask.green) << 8 | int64_t(mask.blue) << 16, 255);
}

void SetLayeredStyle(Form& window, bool on) { window.setLayered(on); }

void ApplyLayerAttributes(Form& window, int64_t key, int constantAlpha)
{
    // A packed colour is never negative, so -1 cannot be mistaken for one; it leaves colorKey
    // empty.
    std::optional<QColor> colorKey;
    if (key != -1)
        colorKey = QColor(int(key & 0xff), int((key >> 8) & 0xff), int((key >> 16) & 0xff));
    window.setLayerAttributes(colorKey, constantAlpha < 255 ? constantAlpha : 255);
}

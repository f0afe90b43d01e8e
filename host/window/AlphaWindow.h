#pragma once

#include "platform/MouseHook.h"
#include <QImage>
#include <QRgb>
#include <cstdint>
#include <memory>
#include <optional>

class Form;
class Host;

// What the per-pixel alpha background holds while it is up: the hook, the
// drag it runs and the pictures it was built from.
struct AlphaPair {
    std::unique_ptr<MouseHook> mouseHook;
    bool alphaDragging = false;
    // Pointer position at the previous step of the drag, screen pixels.
    int32_t alphaDragLastX = 0;
    int32_t alphaDragLastY = 0;
    // The PNG as decoded, and the mask image built from it (bgPic's image).
    QImage layerPicture;
    QImage bgPic;
    // The pictures above are held, and released once.
    bool picturesHeld = false;
    // frmStartUp was hidden when frmMain was minimised, and shows again on
    // the restore.
    bool hiddenWhileMinimized = false;
};

// The mask image: same size as the picture, every pixel opaque, the mask
// colour where the picture's alpha is 255 and black elsewhere; one bit a
// pixel.
QImage BuildMaskImage(const QImage& picture, QRgb maskColor);

// The PNG, decoded before anything changes; nullopt when the location gives
// no picture with pixels.
std::optional<QImage> DecodeAlphaPicture(Host& host, const QString& location);

// frmStartUp becomes the alpha window of the picture, one pixel wider and
// higher than it, and the mouse hook is installed.
void DoBackShaping(Host& host, const QImage& picture);
void DrawAlphaWindow(Host& host, const QImage& picture);
// Releases the pictures, the hook and a drag in progress, each once. The
// window keeps showing what it showed.
void UndoBackShaping(Host& host);
// frmMain takes the mask image's size, the mask colour as its colour and
// colour key, the PNG as what it shows under its controls, and
// ClipChildren1 the mask image as its mask picture.
void PrepareAlphaOverlay(Host& host, const QImage& maskImage);

void SetLayeredStyle(Form& window, bool on);
// key -1 is none; constant alpha 255 is none.
void ApplyLayerAttributes(Form& window, int64_t key, int constantAlpha);

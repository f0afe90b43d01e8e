#pragma once

#include <QAbstractNativeEventFilter>
#include <QImage>
#include <QRect>
#include <functional>
#include <optional>

// The desktop's published background picture: the pixmap that the root
// window's "_XROOTPMAP_ID" property names, as wallpaper setters leave it.
// Tells when the property changes. Nothing is published on platforms
// without an X display (offscreen).
class RootPicture : public QAbstractNativeEventFilter {
public:
    explicit RootPicture(std::function<void()> changed);
    ~RootPicture() override;
    RootPicture(const RootPicture&) = delete;
    RootPicture& operator=(const RootPicture&) = delete;

    // The part of the picture under the rectangle of the screen, the
    // picture tiled from the root's origin as the root shows it; nullopt
    // when none is published or it cannot be read.
    std::optional<QImage> pieceUnder(const QRect& screenRect) const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<void()> m_changed;
    void* m_connection = nullptr;
    unsigned int m_root = 0;
    unsigned int m_property = 0;
};

#pragma once

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QSize>
#include <memory>

// The loader's only window: a frameless top-level window that shows one
// picture, cut to a region. Sizes and positions are pixels.
class SplashWindow {
public:
    virtual ~SplashWindow() = default;

    virtual void setPicture(const QImage& picture) = 0;
    // The window's outer size, frame included.
    virtual void setOuterSize(const QSize& size) = 0;
    virtual QSize outerSize() const = 0;
    // The size of the part inside the frame.
    virtual QSize clientSize() const = 0;
    virtual void move(const QPoint& topLeft) = 0;
    virtual QPoint position() const = 0;
    // The region in client pixels; an empty region when none is set.
    virtual void setMask(const QRegion& region) = 0;
    virtual QRegion mask() const = 0;
    // Shows the window without waiting for it and lets it paint once.
    virtual void show() = 0;
    virtual bool isVisible() const = 0;
};

// A real Qt window.
std::unique_ptr<SplashWindow> CreateSplashWindow();

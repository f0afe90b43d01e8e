// Kept apart from the tests: Xlib's macros (None, Bool, Status) clash with
// Qt and GoogleTest names.
#include "tests/e2e/XDesktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <string_view>

namespace {

Display* X(void* display) { return static_cast<Display*>(display); }

}

ScreenRoot::ScreenRoot(const QByteArray& display)
    : m_display(XOpenDisplay(display.constData()))
{
}

ScreenRoot::~ScreenRoot()
{
    if (m_display)
        XCloseDisplay(X(m_display));
}

void ScreenRoot::paint(QRgb color, PublishRootPicture publish)
{
    Display* display = X(m_display);
    const Window root = DefaultRootWindow(display);
    XColor x { 0, uint16_t(qRed(color) * 257), uint16_t(qGreen(color) * 257), uint16_t(qBlue(color) * 257),
        DoRed | DoGreen | DoBlue, 0 };
    XAllocColor(display, DefaultColormap(display, DefaultScreen(display)), &x);
    if (publish != PublishRootPicture::No) {
        const Pixmap tile = XCreatePixmap(display, root, 1, 1, DefaultDepth(display, DefaultScreen(display)));
        const GC gc = XCreateGC(display, tile, 0, nullptr);
        XSetForeground(display, gc, x.pixel);
        XFillRectangle(display, tile, gc, 0, 0, 1, 1);
        XFreeGC(display, gc);
        for (const char* name : { "_XROOTPMAP_ID", "_XSETROOT_ID" }) {
            if (publish == PublishRootPicture::CompositorOnly && std::string_view(name) == "_XROOTPMAP_ID")
                continue;
            const Atom atom = XInternAtom(display, name, False);
            XChangeProperty(
                display, root, atom, XA_PIXMAP, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&tile), 1);
        }
    }
    XSetWindowBackground(display, root, x.pixel);
    XClearWindow(display, root);
    XSync(display, False);
}

QRgb ScreenRoot::pixel(int x, int y)
{
    const QImage one = grab(QRect(x, y, 1, 1));
    return one.isNull() ? 0 : one.pixel(0, 0);
}

QImage ScreenRoot::grab(const QRect& rect)
{
    Display* display = X(m_display);
    XImage* image = XGetImage(display, DefaultRootWindow(display), rect.x(), rect.y(), unsigned(rect.width()),
        unsigned(rect.height()), AllPlanes, ZPixmap);
    if (!image)
        return {};
    QImage pixels(rect.size(), QImage::Format_RGB32);
    for (int y = 0; y < rect.height(); ++y)
        for (int x = 0; x < rect.width(); ++x) {
            const unsigned long value = XGetPixel(image, x, y);
            pixels.setPixel(x, y, qRgb(int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff)));
        }
    XDestroyImage(image);
    return pixels;
}

bool ScreenRoot::composited()
{
    const Atom selection = XInternAtom(X(m_display), "_NET_WM_CM_S0", False);
    return XGetSelectionOwner(X(m_display), selection) != None;
}

// Publishes a desktop picture the way wallpaper setters do: a pixmap of the
// screen's size, its left half in one colour and its right half in another,
// set as the root window's background and named by _XROOTPMAP_ID and
// ESETROOT_PMAP_ID. The pixmap outlives this program.
//
//   zel_set_root_pixmap LEFT RIGHT     colours as RRGGBB in hex
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace {

unsigned long Allocate(Display* display, const char* hex)
{
    const unsigned long rgb = std::strtoul(hex, nullptr, 16);
    XColor color {};
    color.red = static_cast<unsigned short>(((rgb >> 16) & 0xff) * 257);
    color.green = static_cast<unsigned short>(((rgb >> 8) & 0xff) * 257);
    color.blue = static_cast<unsigned short>((rgb & 0xff) * 257);
    color.flags = DoRed | DoGreen | DoBlue;
    XAllocColor(display, DefaultColormap(display, DefaultScreen(display)), &color);
    return color.pixel;
}

}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LEFT RIGHT (colours as RRGGBB)\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const int width = DisplayWidth(display, screen);
    const int height = DisplayHeight(display, screen);
    // Kept when this connection closes, as a wallpaper setter leaves it.
    XSetCloseDownMode(display, RetainPermanent);
    const Pixmap pixmap
        = XCreatePixmap(display, root, unsigned(width), unsigned(height), unsigned(DefaultDepth(display, screen)));
    const GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XSetForeground(display, gc, Allocate(display, argv[1]));
    XFillRectangle(display, pixmap, gc, 0, 0, unsigned(width / 2), unsigned(height));
    XSetForeground(display, gc, Allocate(display, argv[2]));
    XFillRectangle(display, pixmap, gc, width / 2, 0, unsigned(width - width / 2), unsigned(height));
    XFreeGC(display, gc);
    for (const char* name : { "_XROOTPMAP_ID", "ESETROOT_PMAP_ID" })
        XChangeProperty(display, root, XInternAtom(display, name, False), XA_PIXMAP, 32, PropModeReplace,
            reinterpret_cast<const unsigned char*>(&pixmap), 1);
    XSetWindowBackgroundPixmap(display, root, pixmap);
    XClearWindow(display, root);
    XCloseDisplay(display);
    return 0;
}

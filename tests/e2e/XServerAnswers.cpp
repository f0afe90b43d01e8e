#include "tests/e2e/XServerAnswers.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

namespace {

// The 32-bit items of a window property, at most 4096 of them.
std::vector<unsigned long> LongProperty(Display* display, Window window, const char* name, Atom type)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    const Atom property = XInternAtom(display, name, False);
    if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format, &count, &after, &data)
            == Success
        && data && format == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        values.assign(items, items + count);
    }
    if (data)
        XFree(data);
    return values;
}

QString WindowName(Display* display, Window window)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    QString name;
    const Atom property = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    if (XGetWindowProperty(display, window, property, 0, 1024, False, utf8, &actualType, &format, &count, &after, &data)
            == Success
        && data && format == 8)
        name = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
    if (data)
        XFree(data);
    return name;
}

}

// A window may go between the question and the answer (a Moxlet that
// closes): the answer is then empty, and the test goes on.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

XServerAnswers::XServerAnswers(const QByteArray& display)
    : m_display(XOpenDisplay(display.constData()))
{
    XSetErrorHandler(IgnoreError);
}

XServerAnswers::~XServerAnswers()
{
    if (m_display)
        XCloseDisplay(m_display);
}

std::vector<unsigned long> XServerAnswers::windowList(const char* property)
{
    return LongProperty(m_display, DefaultRootWindow(m_display), property, XA_WINDOW);
}

std::vector<unsigned long> XServerAnswers::windowsNamed(const QString& caption)
{
    std::vector<unsigned long> named;
    for (unsigned long window : windowList("_NET_CLIENT_LIST")) {
        if (WindowName(m_display, window) == caption)
            named.push_back(window);
    }
    return named;
}

QRect XServerAnswers::geometry(unsigned long window)
{
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    if (!XGetGeometry(m_display, window, &root, &x, &y, &width, &height, &border, &depth))
        return {};
    Window child = 0;
    XTranslateCoordinates(m_display, window, root, 0, 0, &x, &y, &child);
    return QRect(x, y, int(width), int(height));
}

std::vector<unsigned long> XServerAnswers::stacking() { return windowList("_NET_CLIENT_LIST_STACKING"); }

unsigned long XServerAnswers::activeWindow()
{
    const std::vector<unsigned long> active = windowList("_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : active.front();
}

QStringList XServerAnswers::states(unsigned long window)
{
    QStringList names;
    for (unsigned long atom : LongProperty(m_display, window, "_NET_WM_STATE", XA_ATOM)) {
        char* name = XGetAtomName(m_display, atom);
        if (name) {
            names.append(QString::fromLatin1(name));
            XFree(name);
        }
    }
    return names;
}

long XServerAnswers::wmState(unsigned long window)
{
    const Atom type = XInternAtom(m_display, "WM_STATE", False);
    const std::vector<unsigned long> state = LongProperty(m_display, window, "WM_STATE", type);
    return state.empty() ? -1 : long(state.front());
}

long XServerAnswers::desktop(unsigned long window)
{
    const std::vector<unsigned long> desktop = LongProperty(m_display, window, "_NET_WM_DESKTOP", XA_CARDINAL);
    return desktop.empty() ? -1 : long(desktop.front());
}

QString XServerAnswers::cursorName()
{
    XFixesCursorImage* image = XFixesGetCursorImage(m_display);
    if (!image)
        return {};
    const QString name = image->name ? QString::fromLatin1(image->name) : QString();
    XFree(image);
    return name;
}

QRgb XServerAnswers::pixel(int x, int y)
{
    XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    const unsigned long value = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return qRgb(int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff));
}

unsigned long XServerAnswers::openWindow(const QRect& place, const QString& name)
{
    const int screen = DefaultScreen(m_display);
    const Window window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), place.x(), place.y(),
        unsigned(place.width()), unsigned(place.height()), 0, BlackPixel(m_display, screen), WhitePixel(m_display, screen));
    XSizeHints hints {};
    hints.flags = USPosition | USSize;
    hints.x = place.x();
    hints.y = place.y();
    hints.width = place.width();
    hints.height = place.height();
    XSetWMNormalHints(m_display, window, &hints);
    const QByteArray utf8 = name.toUtf8();
    XChangeProperty(m_display, window, XInternAtom(m_display, "_NET_WM_NAME", False),
        XInternAtom(m_display, "UTF8_STRING", False), 8, PropModeReplace,
        reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size()));
    XMapRaised(m_display, window);
    XSync(m_display, False);
    return window;
}

bool XServerAnswers::composited()
{
    const Atom selection = XInternAtom(m_display, "_NET_WM_CM_S0", False);
    return XGetSelectionOwner(m_display, selection) != None;
}

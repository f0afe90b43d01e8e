// Kept apart from the tests: Xlib's macros (None, Bool, Status) clash with
// Qt and GoogleTest names.
#include "tests/e2e/XWindowClose.h"

#include <X11/Xlib.h>

bool RequestWindowClose(const QByteArray& display, unsigned long window)
{
    Display* connection = XOpenDisplay(display.constData());
    if (!connection)
        return false;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(connection, window, False, NoEventMask, &event);
    XFlush(connection);
    XCloseDisplay(connection);
    return true;
}

#pragma once

#include <QElapsedTimer>
#include <X11/Xlib.h>
#include <poll.h>

// The display must report the root window's substructure (MapNotify).
// The first new top-level window mapped within 20 s; None when none was.
inline Window WaitForMap(Display* display)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify)
                return event.xmap.window;
        }
        pollfd fd { ConnectionNumber(display), POLLIN, 0 };
        poll(&fd, 1, 50);
    }
    return None;
}

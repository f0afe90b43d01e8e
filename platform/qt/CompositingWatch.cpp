/*
 * Tells its owner whether a compositing manager runs, and when that changes. The constructor asks
 * for XFixes notices and then reads the first state. Later notices reach the native event filter,
 * which asks the X server for the owner again and calls m_changed only on a real change.
 */
#include "platform/qt/CompositingWatch.h"

#include <QGuiApplication>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <xcb/xcb.h>

namespace {

Display* X11Display()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

}

CompositingWatch::CompositingWatch(std::function<void(bool)> changed)
    : m_changed(std::move(changed))
{
    Display* display = X11Display();
    if (!display)
        return;
    m_display = display;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    m_selection = XInternAtom(display, name.constData(), False);
    int errorBase = 0;
    if (XFixesQueryExtension(display, &m_xfixesEventBase, &errorBase)) {
        XFixesSelectSelectionInput(display, DefaultRootWindow(display), m_selection,
            XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask | XFixesSelectionClientCloseNotifyMask);
        XFlush(display);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    // Read after the notices are asked for, so that a change in between still brings one. Without
    // XFixes this first answer stands for good.
    m_composited = queryOwner();
}

CompositingWatch::~CompositingWatch()
{
    if (m_display && m_xfixesEventBase >= 0 && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        auto* display = static_cast<Display*>(m_display);
        XFixesSelectSelectionInput(display, DefaultRootWindow(display), m_selection, 0);
        XFlush(display);
    }
}

bool CompositingWatch::queryOwner() const
{
    return m_display && XGetSelectionOwner(static_cast<Display*>(m_display), m_selection) != None;
}

// Qt reads the display's events through xcb; the XFixes notification is
// recognised by its event code.
bool CompositingWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client, so it is masked off before the
    // comparison.
    if ((event->response_type & 0x7f) != m_xfixesEventBase + XFixesSelectionNotify)
        return false;
    const bool now = queryOwner();
    // When one manager takes over from another, the answer stays true and nobody is called.
    if (now != m_composited) {
        m_composited = now;
        if (m_changed)
            m_changed(now);
    }
    // The event is never consumed, so Qt still handles it.
    return false;
}

#include "platform/qt/TaskbarHints.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace {

// The _NET_WM_STATE client message's actions and the source that a normal
// application gives.
constexpr uint32_t StateRemove = 0;
constexpr uint32_t StateAdd = 1;
constexpr uint32_t SourceApplication = 1;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

struct StateAtoms {
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t skipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t skipPager = XCB_ATOM_NONE;
    xcb_atom_t above = XCB_ATOM_NONE;
};

StateAtoms InternStateAtoms(xcb_connection_t* connection)
{
    return { Atom(connection, "_NET_WM_STATE"), Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
        Atom(connection, "_NET_WM_STATE_SKIP_PAGER"), Atom(connection, "_NET_WM_STATE_ABOVE") };
}

std::vector<xcb_atom_t> ReadStates(xcb_connection_t* connection, xcb_window_t window, const StateAtoms& atoms)
{
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, atoms.state, XCB_ATOM_ATOM, 0, 1024);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::vector<xcb_atom_t> states;
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        states.assign(values, values + xcb_get_property_value_length(reply) / sizeof(xcb_atom_t));
    }
    free(reply);
    return states;
}

// A window that is not mapped keeps its wanted states in the property,
// where the window manager reads them when it maps the window. Qt adds its
// own states to the property and keeps what it finds there.
void WriteStates(xcb_connection_t* connection, xcb_window_t window, const StateAtoms& atoms, bool skip)
{
    std::vector<xcb_atom_t> states = ReadStates(connection, window, atoms);
    const std::vector<xcb_atom_t> before = states;
    std::erase_if(states, [&](xcb_atom_t atom) { return atom == atoms.skipTaskbar || atom == atoms.skipPager; });
    if (skip) {
        states.push_back(atoms.skipTaskbar);
        states.push_back(atoms.skipPager);
    }
    if (states == before)
        return;
    xcb_change_property(
        connection, XCB_PROP_MODE_REPLACE, window, atoms.state, XCB_ATOM_ATOM, 32, uint32_t(states.size()), states.data());
}

xcb_window_t RootOf(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    const xcb_window_t root = reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
    free(reply);
    return root;
}

xcb_connection_t* X11Connection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The native window of a shown top-level widget; none while it is hidden.
xcb_window_t MappedWindowOf(const QWidget* window)
{
    if (!window || !window->isVisible() || !window->windowHandle())
        return XCB_WINDOW_NONE;
    return xcb_window_t(window->windowHandle()->winId());
}

// A client message to the window manager about the window, as the
// freedesktop requests are sent.
void SendToWindowManager(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t messageType, std::array<uint32_t, 5> data)
{
    const xcb_window_t root = RootOf(connection, window);
    if (root == XCB_WINDOW_NONE)
        return;
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = messageType;
    std::copy(data.begin(), data.end(), message.data.data32);
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

// A mapped window asks the window manager for a change of two states (the
// second may be none).
void RequestStates(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t messageType, uint32_t action, xcb_atom_t first,
    xcb_atom_t second)
{
    SendToWindowManager(connection, window, messageType, { action, first, second, SourceApplication, 0 });
}

class TaskbarHintsFilter : public QObject {
public:
    TaskbarHintsFilter(QWidget* window, xcb_connection_t* connection, std::function<bool()> skip)
        : QObject(window)
        , m_window(window)
        , m_connection(connection)
        , m_atoms(InternStateAtoms(connection))
        , m_skip(std::move(skip))
    {
    }

protected:
    // The program's show event comes before the window is mapped; the
    // system's (a restore) comes for a window that keeps its states.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && !event->spontaneous() && m_window->windowHandle())
            applyStates();
        return false;
    }

private:
    void applyStates()
    {
        const bool skip = m_skip();
        const bool above = m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        const auto window = xcb_window_t(m_window->windowHandle()->winId());
        WriteStates(m_connection, window, m_atoms, skip);
        // Once the event that shows the window is done, it is mapped. A
        // change of the topmost band hides and shows the window at once, and a window
        // manager that clears the states of a withdrawn window may do so
        // after they were written for the new map: asking again mends that,
        // for the topmost state too.
        QTimer::singleShot(0, this, [this, window, skip, above] {
            if (!m_window || !m_window->isVisible() || !m_window->windowHandle()
                || xcb_window_t(m_window->windowHandle()->winId()) != window)
                return;
            RequestStates(
                m_connection, window, m_atoms.state, skip ? StateAdd : StateRemove, m_atoms.skipTaskbar, m_atoms.skipPager);
            if (above)
                RequestStates(m_connection, window, m_atoms.state, StateAdd, m_atoms.above, XCB_ATOM_NONE);
        });
    }

    QPointer<QWidget> m_window;
    xcb_connection_t* m_connection;
    StateAtoms m_atoms;
    std::function<bool()> m_skip;
};

// The window manager writes the desktop of a window into its property; Qt
// watches the property changes of its windows, and so does this filter.
class DesktopWatchFilter : public QObject, public QAbstractNativeEventFilter {
public:
    DesktopWatchFilter(QWidget* window, xcb_connection_t* connection, std::function<void()> changed)
        : QObject(window)
        , m_window(window)
        , m_desktop(Atom(connection, "_NET_WM_DESKTOP"))
        , m_changed(std::move(changed))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~DesktopWatchFilter() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
        if (notify->atom == m_desktop && notify->window == MappedWindowOf(m_window) && m_changed)
            QTimer::singleShot(0, this, [this] { m_changed(); });
        return false;
    }

private:
    QPointer<QWidget> m_window;
    xcb_atom_t m_desktop;
    std::function<void()> m_changed;
};

}

void WatchTaskbarHints(QWidget* window, std::function<bool()> skip)
{
    if (xcb_connection_t* connection = X11Connection())
        window->installEventFilter(new TaskbarHintsFilter(window, connection, std::move(skip)));
}

void RequestSkipTaskbar(QWidget* window, bool skip)
{
    xcb_connection_t* connection = X11Connection();
    const xcb_window_t native = MappedWindowOf(window);
    if (!connection || native == XCB_WINDOW_NONE)
        return;
    const StateAtoms atoms = InternStateAtoms(connection);
    RequestStates(connection, native, atoms.state, skip ? StateAdd : StateRemove, atoms.skipTaskbar, atoms.skipPager);
}

void WatchDesktop(QWidget* window, std::function<void()> changed)
{
    if (xcb_connection_t* connection = X11Connection())
        new DesktopWatchFilter(window, connection, std::move(changed));
}

std::optional<uint32_t> DesktopOf(QWidget* window)
{
    xcb_connection_t* connection = X11Connection();
    const xcb_window_t native = MappedWindowOf(window);
    if (!connection || native == XCB_WINDOW_NONE)
        return std::nullopt;
    const xcb_get_property_cookie_t cookie
        = xcb_get_property(connection, 0, native, Atom(connection, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::optional<uint32_t> desktop;
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_CARDINAL && xcb_get_property_value_length(reply) == 4)
        desktop = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
    free(reply);
    return desktop;
}

void RequestDesktop(QWidget* window, uint32_t desktop)
{
    xcb_connection_t* connection = X11Connection();
    const xcb_window_t native = MappedWindowOf(window);
    if (!connection || native == XCB_WINDOW_NONE)
        return;
    SendToWindowManager(connection, native, Atom(connection, "_NET_WM_DESKTOP"), { desktop, SourceApplication, 0, 0, 0 });
}

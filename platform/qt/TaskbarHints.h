#pragma once

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

// Keeps a top-level window's freedesktop states _NET_WM_STATE_SKIP_TASKBAR
// and _NET_WM_STATE_SKIP_PAGER in step with its taskbar button each time it
// is shown: skip tells whether the window has no button. Only X11 has these
// states; elsewhere nothing happens.
void WatchTaskbarHints(QWidget* window, std::function<bool()> skip);

// Asks the window manager to change both skip states of a shown window. A
// window manager re-iconifies a window that is hidden and shown again, so
// the states of a mapped window change only through these requests.
void RequestSkipTaskbar(QWidget* window, bool skip);

// Calls changed each time the window manager puts the shown window on
// another desktop.
void WatchDesktop(QWidget* window, std::function<void()> changed);
// The desktop the window manager keeps the shown window on; nullopt when
// it keeps none.
std::optional<uint32_t> DesktopOf(QWidget* window);
// Asks the window manager to put the shown window on that desktop.
void RequestDesktop(QWidget* window, uint32_t desktop);

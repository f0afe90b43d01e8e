#pragma once

class QWidget;

// Keeps a top-level window's freedesktop states _NET_WM_STATE_SKIP_TASKBAR
// and _NET_WM_STATE_SKIP_PAGER in step with its taskbar button each time it
// is shown: a tool window, which has no button, asks for both, any other
// window for neither. Panels that list utility windows would otherwise show
// the tool window too. Only X11 has these states; elsewhere nothing happens.
void WatchTaskbarHints(QWidget* window);

#pragma once

#include <QByteArray>

// Asks a window to close the way a window manager does when the user clicks
// its close button: a WM_DELETE_WINDOW client message. False when the
// display cannot be opened.
bool RequestWindowClose(const QByteArray& display, unsigned long window);

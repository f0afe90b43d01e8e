#pragma once

#include <QByteArray>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <vector>

// A connection of the test's own to an X server, asking it what the user
// sees: the managed windows with their places, states and stacking, the
// active window, the pointer's cursor and the screen's pixels. Kept apart
// from the tests: Xlib's macros clash with Qt and GoogleTest names.
class XServerAnswers {
public:
    explicit XServerAnswers(const QByteArray& display);
    ~XServerAnswers();
    XServerAnswers(const XServerAnswers&) = delete;
    XServerAnswers& operator=(const XServerAnswers&) = delete;

    bool isOpen() const { return m_display != nullptr; }

    // The window manager's client windows whose name is the caption, in the
    // order of its client list.
    std::vector<unsigned long> windowsNamed(const QString& caption);
    // Where the window is on the screen, in root pixels.
    QRect geometry(unsigned long window);
    // The window manager's clients from the bottom of the stacking order up.
    std::vector<unsigned long> stacking();
    unsigned long activeWindow();
    // The names of the window's _NET_WM_STATE atoms.
    QStringList states(unsigned long window);
    // WM_STATE: 0 withdrawn, 1 normal, 3 iconic; -1 without the property.
    long wmState(unsigned long window);
    // _NET_WM_DESKTOP; -1 without the property.
    long desktop(unsigned long window);
    // The name XFixes reports for the pointer's current cursor ("" for a
    // cursor without one).
    QString cursorName();
    QRgb pixel(int x, int y);
    // A compositing manager owns the screen's selection.
    bool composited();
    // A plain window of the test's own, mapped for the window manager to
    // manage, at that place.
    unsigned long openWindow(const QRect& place, const QString& name);

private:
    std::vector<unsigned long> windowList(const char* property);

    struct _XDisplay* m_display;
};

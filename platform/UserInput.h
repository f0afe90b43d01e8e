#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class Control;
class Form;
class QWidget;

// What the left mouse button and the pointer do.
enum class MouseAction { Down, Up, DoubleClick, Move };
enum class MouseButton { Left, Right };

// A user's mouse and keyboard on the host's windows. The events go to the
// widget behind a control or window as the windowing system delivers them,
// so the widgets' own code turns them into the control events the host
// handles. The mouse is one device: a pressed button stays held until it is
// released, and moves in between carry it, as in a drag. Each action returns
// false when the control or window has no widget to drive (a browser, or a
// window already gone).
class UserInput {
public:
    // On the centre of the control.
    bool point(Control& control, MouseAction action);
    // A press and a release, from which the widget makes its click.
    bool click(Control& control);
    // The system's order: press, release, double click, release.
    bool doubleClick(Control& control);
    // On the bare window at that window pixel, whatever lies there.
    bool point(Form& form, MouseAction action, QPoint position);
    // On the window at that window pixel, delivered by the system to the
    // native window as a user's mouse is, so that a mouse hook sees it first.
    bool pointAtWindow(Form& form, MouseAction action, QPoint position, MouseButton button = MouseButton::Left);
    // The characters pressed and released one by one; the control takes the
    // keyboard focus first, as a user's click gives it.
    bool type(Control& control, const QString& text);
    // One key by its character code; 13 is Enter, 8 Backspace.
    bool key(Control& control, int keyAscii);

private:
    bool pointAtWidget(QWidget* widget, MouseAction action, QPoint position);
    void moveOnto(QWidget& widget, QPoint position);

    QPointer<QObject> m_underPointer;
    bool m_leftHeld = false;
    Qt::MouseButtons m_windowButtons;
};

/*
 * Feeds made-up mouse and key events to Qt through sendEvent, so the receiver has handled each one
 * before the call returns. Pointing at a control or form sends to its widget directly, with an
 * enter and leave pair whenever the target changes. Pointing at a window sends to the QWindow
 * instead and leaves it to Qt to find the widget. Each way keeps its own record of held buttons
 * between calls. Keys go to a control's widget after it was given the focus.
 */
#include "platform/UserInput.h"

#include "platform/qt/QtControls.h"
#include "platform/qt/QtForm_p.h"
#include <QCoreApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {

constexpr int EnterKeyAscii = 13;

QPoint CentreOf(const QWidget& widget) { return QPoint(widget.width() / 2, widget.height() / 2); }

// Mouse and enter events carry the position in the window beside the one in the widget.
QPoint WindowPosition(const QWidget& widget, QPoint position) { return widget.mapTo(widget.window(), position); }

QEvent::Type MouseEventType(MouseAction action)
{
    switch (action) {
    case MouseAction::Down:
        return QEvent::MouseButtonPress;
    case MouseAction::Up:
        return QEvent::MouseButtonRelease;
    case MouseAction::DoubleClick:
        return QEvent::MouseButtonDblClick;
    case MouseAction::Move:
        break;
    }
    // Reached by Move, which breaks out of the switch.
    return QEvent::MouseMove;
}

// The key Qt names for a character code. Qt numbers the printable Latin-1
// keys by their upper-case characters.
int KeyOf(int keyAscii)
{
    switch (keyAscii) {
    case EnterKeyAscii:
        return Qt::Key_Return;
    case 8:
        return Qt::Key_Backspace;
    case 9:
        return Qt::Key_Tab;
    case 27:
        return Qt::Key_Escape;
    default:
        break;
    }
    // For example 'a' is 97 and its upper case 65 is Qt::Key_A. The delete character 0x7f is left
    // out and gets Key_unknown, though its text still goes with the event.
    if (keyAscii >= 0x20 && keyAscii <= 0xff && keyAscii != 0x7f)
        return static_cast<int>(QChar(char32_t(keyAscii)).toUpper().unicode());
    return Qt::Key_unknown;
}

void PressAndRelease(QWidget* target, int keyAscii)
{
    const char32_t character = static_cast<char32_t>(keyAscii);
    const QString text = QString::fromUcs4(&character, 1);
    const int key = KeyOf(keyAscii);
    // The press may run a script; the widget is watched through it.
    const QPointer<QWidget> widget(target);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    // Null once the press has destroyed the widget; then nothing is left to take the release.
    if (!widget)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &release);
}

QWidget* FocusedWidgetOf(Control& control)
{
    QWidget* widget = WidgetOf(control);
    // In a window that is not active, Qt just notes the focus for later. The keys arrive all the
    // same, because they are sent to this widget by address.
    if (widget && !widget->hasFocus())
        widget->setFocus(Qt::MouseFocusReason);
    return widget;
}

} // namespace

bool UserInput::point(Control& control, MouseAction action)
{
    QWidget* widget = WidgetOf(control);
    return widget && pointAtWidget(widget, action, CentreOf(*widget));
}

// The control must outlive the press, because the release looks its widget up again.
bool UserInput::click(Control& control) { return point(control, MouseAction::Down) && point(control, MouseAction::Up); }

bool UserInput::doubleClick(Control& control)
{
    // Gives press, release, double click, release: the second press is replaced by the double
    // click, as Qt reports it.
    return click(control) && point(control, MouseAction::DoubleClick) && point(control, MouseAction::Up);
}

bool UserInput::point(Form& form, MouseAction action, QPoint position) { return pointAtWidget(WidgetOf(form), action, position); }

bool UserInput::pointAtWindow(Form& form, MouseAction action, QPoint position, MouseButton which)
{
    QWidget* widget = WidgetOf(form);
    // Null until the widget has a native window, so a form that was never shown gives false.
    QWindow* window = widget ? widget->windowHandle() : nullptr;
    if (!window)
        return false;
    const Qt::MouseButton pressed = which == MouseButton::Left ? Qt::LeftButton : Qt::RightButton;
    // Changed before the event is built, because Qt's button state includes the button just
    // pressed and leaves out the one just released. Left down, right down, left up thus carry
    // left, left and right, right.
    if (action == MouseAction::Down || action == MouseAction::DoubleClick)
        m_windowButtons |= pressed;
    else if (action == MouseAction::Up)
        m_windowButtons &= ~pressed;
    const Qt::MouseButton button = action == MouseAction::Move ? Qt::NoButton : pressed;
    QMouseEvent event(
        MouseEventType(action), position, position, window->mapToGlobal(position), button, m_windowButtons, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
    return true;
}

bool UserInput::type(Control& control, const QString& text)
{
    QWidget* widget = FocusedWidgetOf(control);
    if (!widget)
        return false;
    // Whole code points, so a character beyond 16 bits is one key press and not two surrogate
    // halves.
    for (const char32_t character : text.toUcs4())
        PressAndRelease(widget, static_cast<int>(character));
    return true;
}

bool UserInput::key(Control& control, int keyAscii)
{
    QWidget* widget = FocusedWidgetOf(control);
    if (!widget)
        return false;
    PressAndRelease(widget, keyAscii);
    return true;
}

bool UserInput::pointAtWidget(QWidget* widget, MouseAction action, QPoint position)
{
    if (!widget)
        return false;
    moveOnto(*widget, position);
    if (action == MouseAction::Down || action == MouseAction::DoubleClick)
        m_leftHeld = true;
    else if (action == MouseAction::Up)
        m_leftHeld = false;
    const Qt::MouseButton button = action == MouseAction::Move ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = m_leftHeld ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(MouseEventType(action), position, WindowPosition(*widget, position), widget->mapToGlobal(position), button,
        held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
    return true;
}

// The widget the pointer leaves hears of it before the one it enters, as the
// windowing system orders the two.
void UserInput::moveOnto(QWidget& widget, QPoint position)
{
    if (m_underPointer == &widget)
        return;
    if (m_underPointer) {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(m_underPointer, &leave);
    }
    // Noted before the enter event goes out, so a handler that points at the same widget again
    // does not cause a second one.
    m_underPointer = &widget;
    QEnterEvent enter(position, WindowPosition(widget, position), widget.mapToGlobal(position));
    QCoreApplication::sendEvent(&widget, &enter);
}

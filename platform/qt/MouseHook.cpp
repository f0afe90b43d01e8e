/*
 * Shows an application's mouse messages to one procedure before its widgets get them. The hook
 * works from construction to destruction as an event filter on the application object. Each event
 * for a native window is turned into a message, a global position and the form it belongs to, and
 * the procedure's answer decides whether the event goes on.
 */
#include "platform/MouseHook.h"

#include "platform/qt/QtForm_p.h"
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

std::optional<MouseMessage> MessageOf(const QMouseEvent& event)
{
    const auto down = [](Qt::MouseButton button) -> std::optional<MouseMessage> {
        if (button == Qt::LeftButton)
            return MouseMessage::LeftDown;
        if (button == Qt::RightButton)
            return MouseMessage::RightDown;
        return MouseMessage::MiddleDown;
    };
    const auto up = [](Qt::MouseButton button) -> std::optional<MouseMessage> {
        if (button == Qt::LeftButton)
            return MouseMessage::LeftUp;
        if (button == Qt::RightButton)
            return MouseMessage::RightUp;
        return MouseMessage::MiddleUp;
    };
    switch (event.type()) {
    case QEvent::MouseMove:
        return MouseMessage::Move;
    case QEvent::MouseButtonPress:
        return down(event.button());
    case QEvent::MouseButtonRelease:
        return up(event.button());
    case QEvent::MouseButtonDblClick:
        return MouseMessage::DoubleClick;
    default:
        return std::nullopt;
    }
}

// An application-wide filter on the native windows: the system delivers
// every mouse message to a window before any widget sees it, so the filter
// sees each message once and can keep it from the widgets.
class EventFilterHook : public QObject, public MouseHook {
public:
    EventFilterHook(std::vector<Form*> windows, std::function<bool(const MouseHookRecord&)> procedure)
        : m_windows(std::move(windows))
        , m_procedure(std::move(procedure))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~EventFilterHook() override
    {
        // At exit the application object may be gone before the hook.
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(this);
    }

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        auto* window = qobject_cast<QWindow*>(receiver);
        if (!window || !event->isPointerEvent())
            return false;
        // Wheel, touch and tablet events are pointer events too; the cast leaves them to Qt.
        const auto* mouse = dynamic_cast<QMouseEvent*>(event);
        if (!mouse)
            return false;
        const std::optional<MouseMessage> message = MessageOf(*mouse);
        if (!message)
            return false;
        // The position is in screen pixels, rounded to whole ones. The form is null for a window
        // outside the list, and the procedure is asked all the same.
        const MouseHookRecord record { *message, mouse->globalPosition().toPoint(), formOf(window) };
        // True stops the event here, so the window and its widgets never receive it.
        return m_procedure(record);
    }

private:
    Form* formOf(const QWindow* window) const
    {
        for (Form* form : m_windows) {
            const QWidget* widget = WidgetOf(*form);
            // A widget has no window handle until its native window is made, so such a form cannot
            // match yet.
            if (widget && widget->windowHandle() == window)
                return form;
        }
        return nullptr;
    }

    // Borrowed, not owned: the forms must outlive the hook, as formOf reads them on each message.
    std::vector<Form*> m_windows;
    std::function<bool(const MouseHookRecord&)> m_procedure;
};

}

std::unique_ptr<MouseHook> InstallMouseHook(std::vector<Form*> windows, std::function<bool(const MouseHookRecord&)> procedure)
{
    return std::make_unique<EventFilterHook>(std::move(windows), std::move(procedure));
}

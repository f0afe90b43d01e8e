#pragma once

#include <QPoint>
#include <functional>
#include <memory>
#include <vector>

class Form;

enum class MouseMessage { Move, LeftDown, LeftUp, RightDown, RightUp, MiddleDown, MiddleUp, DoubleClick };

// What the hook learns of one mouse message of the program's thread.
struct MouseHookRecord {
    MouseMessage message;
    // The pointer in screen pixels.
    QPoint screen;
    // The form the message is meant for; nullptr for another window.
    Form* window;
};

// A hook on every mouse message the system delivers to the program's
// windows. The procedure returns true to swallow the message. The hook is
// removed when the object goes.
class MouseHook {
public:
    virtual ~MouseHook() = default;
};

std::unique_ptr<MouseHook> InstallMouseHook(std::vector<Form*> windows, std::function<bool(const MouseHookRecord&)> procedure);

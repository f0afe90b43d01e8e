#pragma once

#include <QImage>
#include <QRegion>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The kinds of control a Moxlet places on its main window.
enum class ControlKind { TxtButton, TgrButton, GrfButton, ShpButton, InputBox, Browser };

// Whether a new control is to show.
enum class ControlVisibility { Hidden, Shown };

// What a control tells the host. Each handler is given the instance number
// of the control that tells it (0 when the window itself does), so one set
// of handlers serves every control of a kind. Positions are in the
// control's own pixels; button is 1 left, 2 right, 4 middle.
struct ControlEvents {
    std::function<void(int index, int button, int x, int y)> mouseDown;
    std::function<void(int index, int button, int x, int y)> mouseMove;
    std::function<void(int index, int button, int x, int y)> mouseUp;
    std::function<void(int index)> click;
    std::function<void(int index)> doubleClick;
    // A character typed into an input box; 13 is Enter.
    std::function<void(int index, int keyAscii)> keyPress;
    // The pointer has left the control.
    std::function<void(int index)> mouseLeave {};
    // An input box's text has changed, by typing, pasting, deleting or the
    // host's own write.
    std::function<void(int index)> textChanged {};
};

// Handlers shared by the controls that tell them.
using SharedControlEvents = std::shared_ptr<const ControlEvents>;

// A control on the main window. Geometry is in pixels within frmMain's
// client area. The control carries its record number as its tag.
class Control {
public:
    virtual ~Control() = default;

    virtual ControlKind kind() const = 0;
    // The instance number in its control array (1, 2, ...).
    virtual int index() const = 0;
    virtual int tag() const = 0;
    virtual void setTag(int tag) = 0;

    virtual int left() const = 0;
    virtual int top() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void setLeft(int pixels) = 0;
    virtual void setTop(int pixels) = 0;
    virtual void setWidth(int pixels) = 0;
    virtual void setHeight(int pixels) = 0;
    // Moves the control and, where they are given, sizes it, as the four
    // setters above would; a widget takes it in one step.
    virtual void setPlace(int left, int top, std::optional<int> width, std::optional<int> height)
    {
        if (width)
            setWidth(*width);
        if (height)
            setHeight(*height);
        setLeft(left);
        setTop(top);
    }

    virtual bool isVisible() const = 0;
    virtual void setVisible(bool visible) = 0;

    // The control's region in its own pixels; nullopt when it has none.
    virtual std::optional<QRegion> mask() const = 0;
    virtual void setMask(const std::optional<QRegion>& region) = 0;

    // Buttons with a caption (txtButton, tgrButton).
    virtual QString caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;
    // Input boxes.
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    // Picture buttons (tgrButton, grfButton, shpButton): the picture and the
    // location it came from. A shpButton takes the picture's size.
    virtual QString pictureLocation() const = 0;
    virtual QImage picture() const = 0;
    virtual void setPicture(const QString& location, const QImage& picture) = 0;

    virtual void setEvents(SharedControlEvents events) = 0;
};

// The embedded web browser. Its engine is loaded only when the first browser
// is made.
class BrowserControl : public Control {
public:
    struct Events {
        // Raised before every navigation of the main frame, and for a
        // "zel:" address that a frame of the page navigated to while every
        // frame is of the main frame's origin; setting cancel stops it.
        std::function<void(const QString& url, bool& cancel)> beforeNavigate;
        // Raised when a navigation has completed, after LocationURL holds
        // the new address.
        std::function<void()> navigateComplete;
        // A script error of a page, raised only when not silent.
        std::function<void(const QString& message)> scriptError;
        // A "zel:" address that a frame of the page navigated to, cancelled
        // without beforeNavigate because the page holds a frame that is not
        // of the main frame's own origin (named by frameOrigin) or whose
        // origin is opaque: such a frame may have sent it.
        std::function<void(const QString& url, const QString& frameOrigin)> frameLinkRefused;
    };

    virtual void Navigate(const QString& address) = 0;
    // These raise BrowserError when they cannot be carried out (no history).
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Refresh() = 0;
    virtual void Stop() = 0;
    virtual bool Silent() const = 0;
    virtual void setSilent(bool silent) = 0;
    virtual QString LocationURL() const = 0;
    // The page follows a link to the address, as when the user clicks one
    // in it, so the navigation comes as the page's own.
    virtual void FollowLink(const QString& url) = 0;

    virtual void setBrowserEvents(Events events) = 0;
};

class BrowserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

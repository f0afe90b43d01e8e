#pragma once

#include "platform/Controls.h"
#include "platform/Screen.h"
#include <QColor>
#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

enum class FormKind { StartUp, Main, Loading };

// The window classes whose cursor is changed as one: the forms, the text
// buttons (txtButton, tgrButton), the picture buttons (grfButton,
// shpButton) and the input boxes. ORDER: indexes the form's class cursors.
enum class CursorClass { Form, TextButtons, GraphButtons, InputBoxes };

// What the window procedure of a form hears from the system.
struct WindowEvents {
    // The window has moved, by the program or by the system.
    std::function<void()> moved;
    // The window was resized or restored from the minimised state.
    std::function<void()> sizeRestored;
    // The window was activated or pressed (the system raises a window that
    // is clicked).
    std::function<void()> activated;
    // The window was minimised.
    std::function<void()> minimized {};
    // The window system moved the window (a window manager's drag); comes
    // after moved.
    std::function<void()> movedBySystem {};
    // The window manager put the window on another desktop.
    std::function<void()> desktopChanged {};
};

// A frameless top-level window of the host. Position and size are held in
// twips; left and top may hold UnsetPosition, which the window keeps as a
// value without moving there. Left and top follow the moves the window
// system makes (a window manager's drag or placement) as well as the
// program's own.
class Form {
public:
    virtual ~Form() = default;

    virtual FormKind kind() const = 0;

    virtual QString caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;

    virtual int left() const = 0;
    virtual int top() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void setLeft(int twips) = 0;
    virtual void setTop(int twips) = 0;
    virtual void setWidth(int twips) = 0;
    virtual void setHeight(int twips) = 0;
    // Both edges in one move.
    virtual void setPosition(int leftTwips, int topTwips) = 0;
    // Where the window stands on the screen now, in pixels, however it got
    // there (the program's moves and the window manager's alike).
    virtual QPoint screenPosition() const = 0;
    // The window system shows the window: it is mapped and exposed.
    virtual bool isExposed() const = 0;

    // Showing an unloaded form loads it again.
    virtual bool isVisible() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isLoaded() const = 0;
    // Loads the window without showing it.
    virtual void load() = 0;
    // Hides the window and marks it unloaded; the object stays alive.
    virtual void unload() = 0;

    // The topmost band; changing it neither moves nor resizes the window and
    // keeps its visibility.
    virtual bool isTopmost() const = 0;
    virtual void setTopmost(bool on) = 0;

    // The application-window style bit: the window has a taskbar button. A
    // shown window changes it in place, without being hidden.
    virtual bool hasAppWindowStyle() const = 0;
    virtual void setAppWindowStyle(bool on) = 0;

    virtual bool isMinimized() const = 0;
    virtual void minimize() = 0;

    // The window's region in window pixels; nullopt when it has none.
    virtual std::optional<QRegion> mask() const = 0;
    virtual void setMask(const std::optional<QRegion>& region) = 0;

    virtual QImage picture() const = 0;
    virtual void setPicture(const QImage& picture) = 0;
    virtual void setBackColor(const QColor& color) = 0;

    // The mask-coloured surface on the main window (ClipChildren1).
    virtual void setClipSurface(const QColor& color, bool visible) = 0;
    // Where the surface draws: nullopt everywhere, else that region.
    virtual void setClipSurfaceRegion(const std::optional<QRegion>& region) = 0;
    // The "LOADING" label of the loading window.
    virtual void setLabelVisible(bool visible) = 0;

    // The per-pixel alpha picture, the whole content of the window. Where a
    // compositing manager runs it shows with its alpha as it is; without one
    // the window shows its pixels of alpha above 0 blended over the
    // desktop's published background picture where there is one (again
    // after each move and each change of that picture), and otherwise its
    // pixels of alpha 128 or more, opaque in their own colour. The window is
    // cut to what it shows, so the mouse passes through the rest. It
    // switches when a compositing manager starts or stops. A null picture
    // ends it.
    virtual void setAlphaPicture(const QImage& picture) = 0;
    virtual bool hasAlphaPicture() const = 0;
    // The alpha picture shows with its alpha (a compositing manager runs).
    virtual bool isComposited() const = 0;

    // What the window paints under its controls, at full opacity, in place
    // of its back colour: the skin it lies over, so that the controls' soft
    // edges blend with the skin and never with the colour key. A null
    // picture ends it.
    virtual void setUnderlayPicture(const QImage& picture) = 0;

    // A layered window with a colour key: the pixels it draws in the key
    // colour are transparent and let the mouse through. What it draws is
    // known without looking at its pixels: its visible controls' shapes
    // (less a picture box's pixels in the key colour), its own picture's
    // pixels that are not the key colour, less the area the clip surface
    // covers. Constant alpha 255 is none.
    virtual void setLayered(bool on) = 0;
    virtual bool isLayered() const = 0;
    virtual void setLayerAttributes(const std::optional<QColor>& key, int constantAlpha) = 0;
    virtual std::optional<QColor> colorKey() const = 0;
    // What the window shows of itself, its region and its colour key
    // together, in window pixels; nullopt when it is the whole window.
    virtual std::optional<QRegion> shownRegion() const = 0;

    // The window over every other of the program's windows, and active.
    virtual void raise() = 0;
    // The window directly below the other one in the stacking order.
    virtual void stackUnder(Form& above) = 0;
    // The window on the desktop the other one is on.
    virtual void moveToDesktopOf(Form& other) = 0;
    // All mouse input goes to this window until it is released.
    virtual void captureMouse() = 0;
    virtual void releaseMouse() = 0;
    virtual bool hasMouseCapture() const = 0;
    // The minimised window is restored, as the user does it.
    virtual void restoreThroughSystem() = 0;
    // The replacement window procedure; empty events give the window its own.
    virtual void setWindowEvents(WindowEvents events) = 0;

    // The cursor of every present and future window of the class that this
    // window holds (the form itself for CursorClass::Form, its controls of
    // that kind otherwise); nullopt is the class's own cursor.
    virtual std::optional<QCursor> classCursor(CursorClass cursorClass) const = 0;
    virtual void setClassCursor(CursorClass cursorClass, const std::optional<QCursor>& cursor) = 0;
    // The pointer shape the window itself shows.
    virtual QCursor cursor() const = 0;
    virtual void setCursor(const QCursor& cursor) = 0;

    // Called when the window is closed through the system; the window stays
    // as it is until the handler unloads it.
    virtual void setSystemCloseHandler(std::function<void()> handler) = 0;
    // Asks the system to close the window, as the user would.
    virtual void closeThroughSystem() = 0;

    // Told what the window met that the author should know of (a region
    // too complex for the window system, simplified), with the window's name.
    virtual void setDiagnosticHandler(std::function<void(const QString& where, const QString& message)> handler) = 0;

    // The window as it looks, pixels outside the mask transparent.
    virtual QImage grabImage() = 0;

    // A new control of that kind on the window, owned by the window for the
    // rest of the run. A browser loads the browser engine on first use;
    // nullptr when the engine cannot be loaded. The control is hidden, or,
    // asked to be shown, it shows with a window that has not shown yet, so
    // the window shows its controls as Qt's own children; on a shown window
    // it waits for setVisible(true), which comes once it is placed.
    virtual Control* createControl(ControlKind kind, int index, ControlVisibility visibility) = 0;
    Control* createControl(ControlKind kind, int index) { return createControl(kind, index, ControlVisibility::Hidden); }

    // Mouse events on the bare window (not on a control), in window pixels.
    virtual void setFormEvents(ControlEvents events) = 0;
};

// A real Qt window of that kind.
std::unique_ptr<Form> CreateForm(FormKind kind, const ScreenMetrics& metrics);

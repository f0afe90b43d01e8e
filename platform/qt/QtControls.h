#pragma once

#include "platform/Controls.h"
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRgb>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;
class QMouseEvent;
class QtControl;

// Passes a widget's mouse, click and key events to the handlers the host
// attached, with the instance number of the widget's control. The handlers
// are held while one runs, because a script it runs may attach new ones.
class ControlEventSink {
public:
    ControlEventSink() = default;
    ControlEventSink(const ControlEventSink&) = delete;
    ControlEventSink& operator=(const ControlEventSink&) = delete;
    // The widget that holds the sink is going: its control forgets it.
    ~ControlEventSink();

    void setEvents(SharedControlEvents events) { m_events = std::move(events); }
    void setControl(QtControl* control) { m_control = control; }

    void mouseDown(const QMouseEvent& event) const;
    void mouseMove(const QMouseEvent& event) const;
    void mouseUp(const QMouseEvent& event) const;
    void click() const;
    void doubleClick() const;
    void keyPress(int keyAscii) const;
    void mouseLeave() const;
    void textChanged() const;

private:
    int index() const;

    SharedControlEvents m_events;
    QtControl* m_control = nullptr;
};

// txtButton and tgrButton. The click comes from the step every click of a
// push button takes, so the keyboard clicks it as the mouse does.
class ButtonWidget : public QPushButton {
public:
    explicit ButtonWidget(QWidget* parent);
    ControlEventSink& events() { return m_events; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void nextCheckState() override;

private:
    ControlEventSink m_events;
};

// grfButton and shpButton: a picture box that paints its picture from its
// top-left corner, cut off at its own size.
class PictureWidget : public QWidget {
public:
    explicit PictureWidget(QWidget* parent);
    ControlEventSink& events() { return m_events; }
    void setPicture(const QImage& picture);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage m_picture;
    ControlEventSink m_events;
    // A click is a press and a release of the left button over the box.
    bool m_pressed = false;
};

// inputBox. A key reaches the host before it changes the text; every change
// of the text, whatever made it, reaches the host after it.
class InputWidget : public QLineEdit {
public:
    explicit InputWidget(QWidget* parent);
    ControlEventSink& events() { return m_events; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ControlEventSink m_events;
};

// The character code a key press gives, as the system's KeyPress event
// reports it; nullopt for keys that type nothing (arrows, shift).
std::optional<int> KeyAsciiOf(const QKeyEvent& event);

// A control of one of the widget kinds. The widget is a child of frmMain's
// widget and goes with it; the control only watches it.
class QtControl : public Control {
public:
    QtControl(ControlKind kind, int index, QWidget* widget, ControlEventSink& events);
    ~QtControl() override;
    QtControl(const QtControl&) = delete;
    QtControl& operator=(const QtControl&) = delete;

    ControlKind kind() const override { return m_kind; }
    int index() const override { return m_index; }
    int tag() const override { return m_tag; }
    void setTag(int tag) override { m_tag = tag; }

    int left() const override;
    int top() const override;
    int width() const override;
    int height() const override;
    void setLeft(int pixels) override;
    void setTop(int pixels) override;
    void setWidth(int pixels) override;
    void setHeight(int pixels) override;
    void setPlace(int left, int top, std::optional<int> width, std::optional<int> height) override;

    bool isVisible() const override;
    void setVisible(bool visible) override;

    std::optional<QRegion> mask() const override { return m_mask; }
    void setMask(const std::optional<QRegion>& region) override;

    QString caption() const override;
    void setCaption(const QString& caption) override;
    QString text() const override;
    void setText(const QString& text) override;
    QString pictureLocation() const override { return m_picture ? m_picture->location : QString(); }
    QImage picture() const override { return m_picture ? m_picture->image : QImage(); }
    void setPicture(const QString& location, const QImage& picture) override;

    void setEvents(SharedControlEvents events) override;

    QWidget* widget() const { return m_widget; }

    // What the window that carries the control hears of it: its shape or
    // picture changed; a region given to it had more rectangles than a
    // widget holds and was simplified. One watch serves all controls of a
    // window and outlives them.
    struct Watch {
        std::function<void()> shapeChanged;
        std::function<void(std::size_t rectangles)> regionSimplified;
    };
    void setWatch(const Watch* watch) { m_watch = watch; }
    // Called once as the widget goes.
    void forgetWidget() { m_widget = nullptr; }
    // The pixels of the current picture that are exactly the colour, in
    // the control's pixels. Kept for the last few pictures, so that a
    // button going back and forth between its pictures finds them again.
    QRegion pictureKeyPixels(QRgb key);

private:
    QPushButton* button() const;
    QLineEdit* edit() const;
    PictureWidget* pictureBox() const;

    ControlKind m_kind;
    int m_index;
    int m_tag = 0;
    // Null once the widget has gone (its event sink tells).
    QWidget* m_widget;
    // Lives in the widget; reached only while the widget lives.
    ControlEventSink* m_events;
    std::optional<QRegion> m_mask;
    const Watch* m_watch = nullptr;
    struct KeyPixels {
        qint64 picture;
        QRgb key;
        QRegion pixels;
    };
    // A picture button's picture, its location and its kept key pixels;
    // a text button, which shows none, holds no room for them.
    struct Picture {
        QString location;
        QImage image;
        std::vector<KeyPixels> keyPixels;
    };
    std::unique_ptr<Picture> m_picture;
};

// A new control of one of the widget kinds (not the browser) on the parent
// widget: hidden on a shown parent, shown with a parent that is not.
std::unique_ptr<Control> CreateWidgetControl(ControlKind kind, int index, QWidget* parent);

// The widget behind a control of one of the widget kinds; nullptr for a
// browser and once the widget is gone.
QWidget* WidgetOf(Control& control);

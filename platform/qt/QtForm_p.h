#pragma once

#include "platform/Form.h"
#include "platform/qt/CompositingWatch.h"
#include "platform/qt/QtControls.h"
#include "platform/qt/RootPicture.h"
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLabel;

// How the alpha window shows its picture.
enum class AlphaLook {
    // With its alpha, for a compositing manager to blend.
    Composited,
    // Its pixels of alpha 128 or more, opaque in their own colour.
    Solid,
    // Blended over the desktop picture that lies under it.
    OverRoot,
};

// The top-level widget behind a form: paints the back colour and the picture,
// keeps its surfaces over the whole client area, and passes close requests to
// its form.
class FormWidget : public QWidget {
public:
    FormWidget();

    void setPicture(const QImage& picture);
    void setBackColor(const QColor& color);
    // The alpha picture replaces back colour and picture; `under` is the
    // desktop picture under the window for AlphaLook::OverRoot.
    void setAlphaPicture(const QImage& picture, AlphaLook look, const QImage& under = {});
    void setUnderlay(const QImage& picture);
    void setCloseHook(std::function<void(QCloseEvent*)> hook) { m_closeHook = std::move(hook); }
    // Children that cover the client area and follow its size.
    void addCoveringChild(QWidget* child);
    // Mouse events on the window itself and on children that leave them to it.
    ControlEventSink& events() { return m_events; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void paintAlphaPicture(QPainter& painter, const QRegion& area);
    void paintUnderlay(QPainter& painter, const QRect& area);

    QImage m_picture;
    QColor m_backColor;
    QImage m_alphaPicture;
    AlphaLook m_look = AlphaLook::Composited;
    QImage m_under;
    QImage m_underlay;
    std::function<void(QCloseEvent*)> m_closeHook;
    std::vector<QPointer<QWidget>> m_coveringChildren;
    ControlEventSink m_events;
};

class QtForm : public Form {
public:
    QtForm(FormKind kind, const ScreenMetrics& metrics);
    // The compositing watch and the widget's event filter go first, so neither calls into the form
    // while its controls and window are torn down.
    ~QtForm() override;
    QtForm(const QtForm&) = delete;
    QtForm& operator=(const QtForm&) = delete;

    FormKind kind() const override { return m_kind; }

    QString caption() const override { return m_caption; }
    void setCaption(const QString& caption) override;

    int left() const override { return m_left; }
    int top() const override { return m_top; }
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    void setLeft(int twips) override;
    void setTop(int twips) override;
    void setWidth(int twips) override;
    void setHeight(int twips) override;
    void setPosition(int leftTwips, int topTwips) override;
    QPoint screenPosition() const override;
    bool isExposed() const override;

    bool isVisible() const override;
    void show() override;
    void hide() override;
    bool isLoaded() const override { return m_loaded; }
    void load() override { m_loaded = true; }
    void unload() override;

    bool isTopmost() const override { return m_topmost; }
    void setTopmost(bool on) override;
    bool hasAppWindowStyle() const override { return m_appWindow; }
    void setAppWindowStyle(bool on) override;

    bool isMinimized() const override;
    void minimize() override;

    std::optional<QRegion> mask() const override { return m_mask; }
    void setMask(const std::optional<QRegion>& region) override;

    QImage picture() const override { return m_picture; }
    void setPicture(const QImage& picture) override;
    void setBackColor(const QColor& color) override;
    void setUnderlayPicture(const QImage& picture) override;

    void setClipSurface(const QColor& color, bool visible) override;
    void setClipSurfaceRegion(const std::optional<QRegion>& region) override;
    void setLabelVisible(bool visible) override;

    void setSystemCloseHandler(std::function<void()> handler) override;
    void setDiagnosticHandler(std::function<void(const QString& where, const QString& message)> handler) override
    {
        m_diagnosticHandler = std::move(handler);
    }
    void closeThroughSystem() override;

    void setAlphaPicture(const QImage& picture) override;
    bool hasAlphaPicture() const override { return !m_alphaPicture.isNull(); }
    bool isComposited() const override;

    void setLayered(bool on) override;
    bool isLayered() const override { return m_layered; }
    // An alpha of 255 or more is fully opaque and a negative one counts as 0; 51 gives an opacity
    // of 0.2.
    void setLayerAttributes(const std::optional<QColor>& key, int constantAlpha) override;
    std::optional<QColor> colorKey() const override { return m_layered ? m_colorKey : std::nullopt; }
    // nullopt means uncut, while an empty region means nothing shows.
    std::optional<QRegion> shownRegion() const override;

    void raise() override;
    void stackUnder(Form& above) override;
    void moveToDesktopOf(Form& other) override;
    void captureMouse() override;
    void releaseMouse() override;
    bool hasMouseCapture() const override { return m_captured; }
    void restoreThroughSystem() override;
    void setWindowEvents(WindowEvents events) override;

    std::optional<QCursor> classCursor(CursorClass cursorClass) const override;
    void setClassCursor(CursorClass cursorClass, const std::optional<QCursor>& cursor) override;
    QCursor cursor() const override;
    void setCursor(const QCursor& cursor) override;

    QImage grabImage() override;

    using Form::createControl;
    Control* createControl(ControlKind kind, int index, ControlVisibility visibility) override;
    void setFormEvents(ControlEvents events) override;

    QWidget* widget() const { return m_widget; }

private:
    void createClipSurface();
    void createLoadingLabel();
    void applyPosition();
    bool followSystemMove();
    void applySize();
    void applyWindowFlags();
    Qt::WindowFlags windowFlags() const;
    void handleClose(QCloseEvent* event);
    bool filterWindowEvent(QObject* watched, QEvent* event);
    void afterEventLoopTurn(const std::function<void()> WindowEvents::*handler);
    void showAlphaPicture();
    const QRegion& alphaShape(AlphaLook look);
    void scheduleRootBlend();
    void scheduleColorKey();
    bool isColorKeyed() const;
    void watchControlShapes();
    void applyColorKey();
    QRegion keyedRegion();
    void watchControl(Control& control);
    void applyWidgetMask();
    void reportSimplified(const QString& what, std::size_t rectangles);
    void applyClassCursor(Control& control);
    void applyClassCursors();
    void keepClipSurfaceOnTop();
    friend class FormEventFilter;

    FormKind m_kind;
    ScreenMetrics m_metrics;
    QPointer<FormWidget> m_widget;
    QPointer<QWidget> m_clipSurface;
    // A control was made above the surface since it was last raised. One
    // raise per control would cost a walk of all controls each; the surface
    // is raised once before anything draws, hit-tests or shows it.
    bool m_clipSurfaceCovered = false;
    QPointer<QLabel> m_label;
    QString m_caption;
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_loaded = false;
    bool m_topmost = false;
    bool m_appWindow = false;
    // The places the program moved the window to that the window system has
    // not yet reported, oldest first.
    std::deque<QPoint> m_requestedPlaces;
    std::optional<QRegion> m_mask;
    QImage m_picture;
    std::function<void()> m_closeHandler;
    // What every control tells of its shape; declared before the controls,
    // which it outlives.
    QtControl::Watch m_controlWatch { [this] { scheduleColorKey(); },
        [this](std::size_t rectangles) { reportSimplified(QStringLiteral("control shape"), rectangles); } };
    std::vector<std::unique_ptr<Control>> m_controls;
    QImage m_alphaPicture;
    std::unique_ptr<CompositingWatch> m_compositing;
    std::unique_ptr<RootPicture> m_rootPicture;
    std::optional<QRegion> m_alphaShape;
    // The picture's pixels of alpha above 0, and of 128 or more; made on
    // first use for each picture.
    std::optional<QRegion> m_visibleAlphaShape;
    std::optional<QRegion> m_solidAlphaShape;
    AlphaLook m_alphaLook = AlphaLook::Composited;
    QTimer m_blendTimer;
    bool m_layered = false;
    std::optional<QColor> m_colorKey;
    // The pixels the colour key leaves of the window.
    std::optional<QRegion> m_keyRegion;
    QTimer m_keyTimer;
    // Where the clip surface draws; nullopt everywhere.
    std::optional<QRegion> m_clipRegion;
    // The form picture's pixels that are not the key colour, for that key.
    std::optional<QRgb> m_keyOfPicture;
    QRegion m_pictureKeepPixels;
    std::unique_ptr<QObject> m_controlFilter;
    std::function<void(const QString&, const QString&)> m_diagnosticHandler;
    // The rectangle count last reported for each region, so a region that is
    // applied again is not reported again.
    std::map<QString, std::size_t> m_reportedCounts;
    bool m_captured = false;
    WindowEvents m_windowEvents;
    std::unique_ptr<QObject> m_eventFilter;
    std::array<std::optional<QCursor>, 4> m_classCursors;
};

// The top-level widget behind a form; nullptr once it is gone.
QWidget* WidgetOf(Form& form);

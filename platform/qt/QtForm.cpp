#include "platform/qt/QtForm_p.h"

#include "platform/WindowLimits.h"
#include "platform/qt/BrowserLoader.h"
#include "platform/qt/TaskbarHints.h"
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>

namespace {

// The loading window's own size when no picture sets one.
constexpr int LoadingWidthTwips = 2400;
constexpr int LoadingHeightTwips = 720;

double UsableTwipsPerPixel(double twipsPerPixel) { return twipsPerPixel > 0.0 ? twipsPerPixel : ScreenMetrics {}.twipsPerPixelX; }

int TwipsToPixels(int twips, double twipsPerPixel)
{
    return ClampedPosition(static_cast<int64_t>(RoundHalfEven(twips / twipsPerPixel)));
}

// A window of 0 twips still needs a native window of some size.
int TwipsToExtent(int twips, double twipsPerPixel)
{
    return std::max(1, ClampedExtent(static_cast<int64_t>(RoundHalfEven(twips / twipsPerPixel))));
}

// The pixels of the image that pass the test, as runs per row.
template <typename Keep> QRegion RegionOfPixels(const QImage& image, Keep keep)
{
    std::vector<QRect> runs;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            while (x < image.width() && !keep(row[x]))
                ++x;
            const int start = x;
            while (x < image.width() && keep(row[x]))
                ++x;
            if (x > start)
                runs.emplace_back(start, y, x - start, 1);
        }
    }
    QRegion region;
    region.setRects(runs.data(), static_cast<int>(runs.size()));
    return region;
}

// Without a compositing manager an ARGB window shows its premultiplied
// pixels over black: the alpha picture's pixels of alpha 128 or more are
// drawn opaque in their own colour instead, and the rest is cut away.
QImage OpaqueFallback(const QImage& picture)
{
    QImage opaque = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < opaque.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(opaque.scanLine(y));
        for (int x = 0; x < opaque.width(); ++x)
            row[x] = qAlpha(row[x]) >= 128 ? (row[x] | 0xff000000u) : 0u;
    }
    return opaque;
}

// Qt takes an empty mask for no mask at all; an empty region must leave
// nothing of the window, so it gets one pixel outside itself.
void ApplyWidgetRegion(QWidget& widget, const std::optional<QRegion>& region)
{
    if (!region) {
        if (!widget.mask().isEmpty())
            widget.clearMask();
        return;
    }
    const QRegion mask = region->isEmpty() ? QRegion(-1, -1, 1, 1) : *region;
    if (widget.mask() != mask)
        widget.setMask(mask);
}

std::optional<QRegion> Intersected(const std::optional<QRegion>& a, const std::optional<QRegion>& b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return *a & *b;
}

std::optional<CursorClass> CursorClassOf(ControlKind kind)
{
    switch (kind) {
    case ControlKind::TxtButton:
    case ControlKind::TgrButton:
        return CursorClass::TextButtons;
    case ControlKind::GrfButton:
    case ControlKind::ShpButton:
        return CursorClass::GraphButtons;
    case ControlKind::InputBox:
        return CursorClass::InputBoxes;
    case ControlKind::Browser:
        break;
    }
    return std::nullopt;
}

}

// The form's window procedure: what the system tells the window reaches
// its form.
class FormEventFilter : public QObject {
public:
    explicit FormEventFilter(QtForm& form)
        : m_form(form)
    {
    }
    bool eventFilter(QObject*, QEvent* event) override { return m_form.filterWindowEvent(event); }

private:
    QtForm& m_form;
};

FormWidget::FormWidget()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
}

void FormWidget::setPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void FormWidget::setBackColor(const QColor& color)
{
    m_backColor = color;
    update();
}

void FormWidget::setAlphaPicture(const QImage& picture, bool withAlpha)
{
    m_alphaPicture = picture;
    m_withAlpha = withAlpha;
    update();
}

void FormWidget::addCoveringChild(QWidget* child)
{
    child->setGeometry(rect());
    m_coveringChildren.emplace_back(child);
}

void FormWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_alphaPicture.isNull()) {
        // The picture's own alpha replaces what the window held.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.drawImage(QPoint(0, 0), m_alphaPicture);
        return;
    }
    painter.fillRect(rect(), m_backColor.isValid() ? QBrush(m_backColor) : palette().window());
    if (!m_picture.isNull())
        painter.drawImage(QPoint(0, 0), m_picture);
}

QImage FormWidget::drawnImage()
{
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(rect(), m_backColor.isValid() ? QBrush(m_backColor) : palette().window());
    if (!m_picture.isNull())
        painter.drawImage(QPoint(0, 0), m_picture);
    // In stacking order, each child within its own region.
    for (QObject* object : children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow() && child->isVisibleTo(this))
            child->render(&painter, child->pos(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    return image;
}

void FormWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (const QPointer<QWidget>& child : m_coveringChildren) {
        if (child)
            child->setGeometry(rect());
    }
}

void FormWidget::mousePressEvent(QMouseEvent* event) { m_events.mouseDown(*event); }
void FormWidget::mouseMoveEvent(QMouseEvent* event) { m_events.mouseMove(*event); }
void FormWidget::mouseReleaseEvent(QMouseEvent* event) { m_events.mouseUp(*event); }

void FormWidget::closeEvent(QCloseEvent* event)
{
    if (m_closeHook)
        m_closeHook(event);
    else
        QWidget::closeEvent(event);
}

QtForm::QtForm(FormKind kind, const ScreenMetrics& metrics)
    : m_kind(kind)
    , m_metrics(metrics)
    , m_widget(new FormWidget)
    , m_appWindow(kind == FormKind::Main)
{
    // The form's MouseMove is raised without a button held too.
    m_widget->setMouseTracking(true);
    m_metrics.twipsPerPixelX = UsableTwipsPerPixel(metrics.twipsPerPixelX);
    m_metrics.twipsPerPixelY = UsableTwipsPerPixel(metrics.twipsPerPixelY);
    m_widget->setCloseHook([this](QCloseEvent* event) { handleClose(event); });
    // A window's visual is fixed when its native window is made: the
    // start-up window, which may become the alpha window, gets its alpha
    // channel before its first show and paints opaque until then.
    if (kind == FormKind::StartUp)
        m_widget->setAttribute(Qt::WA_TranslucentBackground);
    m_eventFilter = std::make_unique<FormEventFilter>(*this);
    m_widget->installEventFilter(m_eventFilter.get());
    m_keyTimer.setSingleShot(true);
    m_keyTimer.setInterval(0);
    QObject::connect(&m_keyTimer, &QTimer::timeout, [this] { applyColorKey(); });
    applyWindowFlags();
    WatchTaskbarHints(m_widget);
    if (kind == FormKind::Main)
        createClipSurface();
    if (kind == FormKind::Loading) {
        m_width = LoadingWidthTwips;
        m_height = LoadingHeightTwips;
        createLoadingLabel();
    }
    applySize();
    applyPosition();
}

// The controls go before the window, so that a control that owns a widget of
// its own never finds it deleted twice.
QtForm::~QtForm()
{
    m_compositing.reset();
    if (m_widget)
        m_widget->removeEventFilter(m_eventFilter.get());
    m_controls.clear();
    delete m_widget.data();
}

// It lies above every control: each new control goes below it.
void QtForm::createClipSurface()
{
    m_clipSurface = new QWidget(m_widget);
    m_clipSurface->setObjectName(QStringLiteral("ClipChildren1"));
    m_clipSurface->setAutoFillBackground(true);
    m_clipSurface->hide();
    m_widget->addCoveringChild(m_clipSurface);
}

void QtForm::createLoadingLabel()
{
    m_label = new QLabel(QStringLiteral("LOADING"), m_widget);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setAlignment(Qt::AlignCenter);
    m_widget->addCoveringChild(m_label);
}

void QtForm::setCaption(const QString& caption)
{
    m_caption = caption;
    if (m_widget)
        m_widget->setWindowTitle(caption);
}

void QtForm::setLeft(int twips)
{
    m_left = twips;
    applyPosition();
}

void QtForm::setTop(int twips)
{
    m_top = twips;
    applyPosition();
}

void QtForm::setPosition(int leftTwips, int topTwips)
{
    m_left = leftTwips;
    m_top = topTwips;
    applyPosition();
}

QPoint QtForm::screenPosition() const { return m_widget ? m_widget->pos() : QPoint(); }

bool QtForm::isExposed() const { return m_widget && m_widget->windowHandle() && m_widget->windowHandle()->isExposed(); }

void QtForm::setWidth(int twips)
{
    m_width = twips;
    applySize();
}

void QtForm::setHeight(int twips)
{
    m_height = twips;
    applySize();
}

// An edge that holds the unset mark stays where the window is.
void QtForm::applyPosition()
{
    if (!m_widget)
        return;
    QPoint position = m_widget->pos();
    if (m_left != UnsetPosition)
        position.setX(TwipsToPixels(m_left, m_metrics.twipsPerPixelX));
    if (m_top != UnsetPosition)
        position.setY(TwipsToPixels(m_top, m_metrics.twipsPerPixelY));
    if (position == m_widget->pos())
        return;
    m_widget->move(position);
    // The window procedure hears of a move by the program at once, as the
    // system tells a window while it moves it; a move by the system comes
    // as the window's move event.
    if (m_windowEvents.moved)
        m_windowEvents.moved();
}

void QtForm::applySize()
{
    if (!m_widget)
        return;
    m_widget->resize(TwipsToExtent(m_width, m_metrics.twipsPerPixelX), TwipsToExtent(m_height, m_metrics.twipsPerPixelY));
}

bool QtForm::isVisible() const { return m_widget && m_widget->isVisible(); }

void QtForm::show()
{
    m_loaded = true;
    if (m_widget)
        m_widget->show();
}

void QtForm::hide()
{
    if (m_widget)
        m_widget->hide();
}

void QtForm::unload()
{
    hide();
    m_loaded = false;
}

void QtForm::setTopmost(bool on)
{
    if (m_topmost == on)
        return;
    m_topmost = on;
    applyWindowFlags();
}

void QtForm::setAppWindowStyle(bool on)
{
    if (m_appWindow == on)
        return;
    m_appWindow = on;
    applyWindowFlags();
}

Qt::WindowFlags QtForm::windowFlags() const
{
    // A tool window is the one kind of top-level window without a taskbar
    // button.
    Qt::WindowFlags flags = m_appWindow ? Qt::Window : Qt::Tool;
    flags |= Qt::FramelessWindowHint;
    if (m_topmost)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

// Qt hides a window whose flags change and may recreate its native window;
// the form keeps its place, size, state and visibility through that.
void QtForm::applyWindowFlags()
{
    if (!m_widget)
        return;
    const bool wasVisible = m_widget->isVisible();
    const QRect geometry = m_widget->geometry();
    const Qt::WindowStates state = m_widget->windowState();
    m_widget->setWindowFlags(windowFlags());
    m_widget->setGeometry(geometry);
    m_widget->setWindowState(state);
    if (wasVisible)
        m_widget->show();
}

bool QtForm::isMinimized() const { return m_widget && m_widget->isMinimized(); }

void QtForm::minimize()
{
    if (m_widget)
        m_widget->setWindowState(m_widget->windowState() | Qt::WindowMinimized);
}

void QtForm::setMask(const std::optional<QRegion>& region)
{
    m_mask = region;
    applyWidgetMask();
}

std::optional<QRegion> QtForm::shownRegion() const { return Intersected(Intersected(m_mask, m_keyRegion), m_alphaShape); }

// The window shows what its region, its colour key and the fallback shape
// of its alpha picture all leave.
void QtForm::applyWidgetMask()
{
    if (m_widget)
        ApplyWidgetRegion(*m_widget, shownRegion());
}

void QtForm::setAlphaPicture(const QImage& picture)
{
    m_alphaPicture = picture;
    if (picture.isNull()) {
        m_compositing.reset();
        m_alphaShape.reset();
        if (m_widget)
            m_widget->setAlphaPicture(QImage(), false);
        applyWidgetMask();
        return;
    }
    if (!m_compositing)
        m_compositing = std::make_unique<CompositingWatch>([this](bool) { showAlphaPicture(); });
    showAlphaPicture();
}

bool QtForm::isComposited() const { return m_compositing && m_compositing->composited(); }

void QtForm::showAlphaPicture()
{
    if (!m_widget || m_alphaPicture.isNull())
        return;
    if (isComposited()) {
        m_alphaShape.reset();
        m_widget->setAlphaPicture(m_alphaPicture, true);
    } else {
        const QImage opaque = OpaqueFallback(m_alphaPicture);
        m_alphaShape = RegionOfPixels(opaque, [](QRgb pixel) { return qAlpha(pixel) != 0; });
        m_widget->setAlphaPicture(opaque, false);
    }
    applyWidgetMask();
}

void QtForm::setLayered(bool on)
{
    m_layered = on;
    scheduleColorKey();
}

void QtForm::setLayerAttributes(const std::optional<QColor>& key, int constantAlpha)
{
    m_colorKey = key;
    if (m_widget)
        m_widget->setWindowOpacity(constantAlpha < 255 ? std::max(0, constantAlpha) / 255.0 : 1.0);
    scheduleColorKey();
}

// The key is applied once the window has drawn what changed.
void QtForm::scheduleColorKey()
{
    if (!m_layered || !m_colorKey) {
        if (m_keyRegion) {
            m_keyRegion.reset();
            applyWidgetMask();
        }
        return;
    }
    m_keyTimer.start();
}

void QtForm::applyColorKey()
{
    if (!m_widget || !m_layered || !m_colorKey)
        return;
    const QRgb key = m_colorKey->rgb() & RGB_MASK;
    keepClipSurfaceOnTop();
    const QImage drawn = m_widget->drawnImage();
    m_keyRegion = RegionOfPixels(drawn, [key](QRgb pixel) { return (pixel & RGB_MASK) != key; });
    applyWidgetMask();
}

// The offscreen platform has no stacking order of its windows.
void QtForm::raise()
{
    if (m_widget && m_widget->isVisible() && QGuiApplication::platformName() != QLatin1String("offscreen"))
        m_widget->raise();
}

void QtForm::captureMouse()
{
    if (!m_widget)
        return;
    m_widget->grabMouse();
    m_captured = true;
}

void QtForm::releaseMouse()
{
    if (m_widget && m_captured)
        m_widget->releaseMouse();
    m_captured = false;
}

void QtForm::restoreThroughSystem()
{
    if (m_widget && m_widget->isMinimized())
        m_widget->showNormal();
}

void QtForm::setWindowEvents(WindowEvents events) { m_windowEvents = std::move(events); }

void QtForm::keepClipSurfaceOnTop()
{
    if (m_clipSurfaceCovered && m_clipSurface)
        m_clipSurface->raise();
    m_clipSurfaceCovered = false;
}

namespace {

// What observes the stacking of the controls: the window's updates and
// exposures, which come before every paint, and the mouse.
bool ObservesStacking(QEvent::Type type)
{
    switch (type) {
    case QEvent::Expose:
    case QEvent::UpdateRequest:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Enter:
        return true;
    default:
        return false;
    }
}

}

// The events are passed on in every case: the window's own handling goes on.
bool QtForm::filterWindowEvent(QEvent* event)
{
    if (ObservesStacking(event->type()))
        keepClipSurfaceOnTop();
    switch (event->type()) {
    case QEvent::Move:
        if (m_windowEvents.moved)
            m_windowEvents.moved();
        break;
    case QEvent::Resize:
        scheduleColorKey();
        if (m_windowEvents.sizeRestored && !m_widget->isMinimized())
            QTimer::singleShot(0, m_widget, [this] {
                if (m_windowEvents.sizeRestored)
                    m_windowEvents.sizeRestored();
            });
        break;
    case QEvent::WindowStateChange: {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const bool restored = (change->oldState() & Qt::WindowMinimized) && !m_widget->isMinimized();
        // A restore hides and shows the window anew when the taskbar setting
        // differs: that must not happen inside the state change itself.
        if (restored && m_windowEvents.sizeRestored)
            QTimer::singleShot(0, m_widget, [this] {
                if (m_windowEvents.sizeRestored)
                    m_windowEvents.sizeRestored();
            });
        break;
    }
    case QEvent::ActivationChange:
        if (m_windowEvents.activated && m_widget->isActiveWindow())
            m_windowEvents.activated();
        break;
    case QEvent::UpdateRequest:
    case QEvent::LayoutRequest:
    case QEvent::ChildAdded:
        scheduleColorKey();
        break;
    case QEvent::Show:
    case QEvent::WinIdChange:
        // Widget repaints reach the native window as update requests.
        if (m_widget->windowHandle())
            m_widget->windowHandle()->installEventFilter(m_eventFilter.get());
        scheduleColorKey();
        break;
    default:
        break;
    }
    return false;
}

std::optional<QCursor> QtForm::classCursor(CursorClass cursorClass) const
{
    return m_classCursors[static_cast<size_t>(cursorClass)];
}

void QtForm::setClassCursor(CursorClass cursorClass, const std::optional<QCursor>& cursor)
{
    m_classCursors[static_cast<size_t>(cursorClass)] = cursor;
    if (cursorClass == CursorClass::Form) {
        if (m_widget)
            cursor ? m_widget->setCursor(*cursor) : m_widget->unsetCursor();
        return;
    }
    for (const std::unique_ptr<Control>& control : m_controls)
        applyClassCursor(*control);
}

void QtForm::applyClassCursor(Control& control)
{
    const std::optional<CursorClass> cursorClass = CursorClassOf(control.kind());
    QWidget* widget = WidgetOf(control);
    if (!cursorClass || !widget)
        return;
    const std::optional<QCursor>& cursor = m_classCursors[static_cast<size_t>(*cursorClass)];
    if (cursor)
        widget->setCursor(*cursor);
    else if (widget->testAttribute(Qt::WA_SetCursor))
        widget->unsetCursor();
}

QCursor QtForm::cursor() const { return m_widget ? m_widget->cursor() : QCursor(); }

void QtForm::setCursor(const QCursor& cursor)
{
    if (m_widget)
        m_widget->setCursor(cursor);
}

void QtForm::setPicture(const QImage& picture)
{
    m_picture = picture;
    if (m_widget)
        m_widget->setPicture(picture);
}

void QtForm::setBackColor(const QColor& color)
{
    if (m_widget)
        m_widget->setBackColor(color);
}

void QtForm::setClipSurface(const QColor& color, bool visible)
{
    if (!m_clipSurface)
        return;
    keepClipSurfaceOnTop();
    QPalette palette = m_clipSurface->palette();
    palette.setColor(QPalette::Window, color);
    m_clipSurface->setPalette(palette);
    m_clipSurface->setVisible(visible);
}

void QtForm::setClipSurfaceRegion(const std::optional<QRegion>& region)
{
    if (m_clipSurface)
        ApplyWidgetRegion(*m_clipSurface, region);
}

void QtForm::setLabelVisible(bool visible)
{
    if (m_label)
        m_label->setVisible(visible);
}

void QtForm::setSystemCloseHandler(std::function<void()> handler) { m_closeHandler = std::move(handler); }

void QtForm::closeThroughSystem()
{
    if (m_widget)
        m_widget->close();
}

// The handler decides what becomes of the window; without one the close
// goes on and the form counts as unloaded.
void QtForm::handleClose(QCloseEvent* event)
{
    if (!m_closeHandler) {
        event->accept();
        m_loaded = false;
        return;
    }
    event->ignore();
    // A copy: the handler may replace itself while it runs.
    const std::function<void()> handler = m_closeHandler;
    handler();
}

QImage QtForm::grabImage()
{
    if (!m_widget)
        return {};
    keepClipSurfaceOnTop();
    QImage image(m_widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Rendering keeps to the widget's mask, so what lies outside it stays
    // transparent. A masked widget is drawn from its mask's corner, which
    // must land at that same place in the image.
    const QRegion shown = m_widget->mask().isEmpty() ? QRegion(m_widget->rect()) : m_widget->mask() & m_widget->rect();
    m_widget->render(&image, shown.boundingRect().topLeft(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

Control* QtForm::createControl(ControlKind kind, int index)
{
    if (!m_widget)
        return nullptr;
    std::unique_ptr<Control> control;
    if (kind == ControlKind::Browser)
        control.reset(LoadBrowserControl(m_widget, index));
    else
        control = CreateWidgetControl(kind, index, m_widget);
    if (!control)
        return nullptr;
    control->setVisible(false);
    applyClassCursor(*control);
    m_clipSurfaceCovered = m_clipSurface != nullptr;
    m_controls.push_back(std::move(control));
    return m_controls.back().get();
}

void QtForm::setFormEvents(ControlEvents events)
{
    if (m_widget)
        m_widget->events().setEvents(std::move(events));
}

std::unique_ptr<Form> CreateForm(FormKind kind, const ScreenMetrics& metrics) { return std::make_unique<QtForm>(kind, metrics); }

QWidget* WidgetOf(Form& form)
{
    const auto* qtForm = dynamic_cast<QtForm*>(&form);
    return qtForm ? qtForm->widget() : nullptr;
}

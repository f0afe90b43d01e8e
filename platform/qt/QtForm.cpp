#include "platform/qt/QtForm_p.h"

#include "platform/WindowLimits.h"
#include "platform/qt/BrowserLoader.h"
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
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

}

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

void FormWidget::addCoveringChild(QWidget* child)
{
    child->setGeometry(rect());
    m_coveringChildren.emplace_back(child);
}

void FormWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backColor.isValid() ? QBrush(m_backColor) : palette().window());
    if (!m_picture.isNull())
        painter.drawImage(QPoint(0, 0), m_picture);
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
    applyWindowFlags();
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
    m_controls.clear();
    delete m_widget.data();
}

// Made before any control, so it stays lowest in the z-order.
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
    m_widget->move(position);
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
    if (!m_widget)
        return;
    if (!region)
        m_widget->clearMask();
    else if (region->isEmpty())
        // Qt takes an empty mask for no mask at all; an empty region must
        // leave nothing of the window, so it gets one pixel outside itself.
        m_widget->setMask(QRegion(-1, -1, 1, 1));
    else
        m_widget->setMask(*region);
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
    QPalette palette = m_clipSurface->palette();
    palette.setColor(QPalette::Window, color);
    m_clipSurface->setPalette(palette);
    m_clipSurface->setVisible(visible);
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

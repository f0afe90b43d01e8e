#include "platform/qt/QtForm_p.h"

#include "platform/RegionLimit.h"
#include "platform/WindowLimits.h"
#include "platform/qt/BrowserLoader.h"
#include "platform/qt/TaskbarHints.h"
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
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

int PixelsToTwips(int pixels, double twipsPerPixel) { return static_cast<int>(RoundHalfEven(pixels * twipsPerPixel)); }

// The places the program asked for and the window system has not reported
// are bounded: a window system that never reports drops the oldest.
constexpr size_t MostRequestedPlaces = 64;

// A window of 0 twips still needs a native window of some size.
int TwipsToExtent(int twips, double twipsPerPixel)
{
    return std::max(1, ClampedExtent(static_cast<int64_t>(RoundHalfEven(twips / twipsPerPixel))));
}

// Rows of a picture converted at a time while it is painted: the copy
// stays small whatever the picture's size.
constexpr int RowsPerPaint = 256;

// The rectangle of the picture, each pixel changed by `change`.
template <typename Change> QImage PieceOf(const QImage& picture, const QRect& rect, Change change)
{
    QImage piece = picture.copy(rect).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < piece.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(piece.scanLine(y));
        for (int x = 0; x < piece.width(); ++x)
            row[x] = change(row[x]);
    }
    return piece;
}

// Every pixel opaque in its own colour.
QImage OpaquePiece(const QImage& picture, const QRect& rect)
{
    return PieceOf(picture, rect, [](QRgb pixel) { return pixel | 0xff000000u; });
}

// Without a compositing manager an ARGB window shows its premultiplied
// pixels over black: the pixels of alpha 128 or more are drawn opaque in
// their own colour instead, and the rest is cut away.
QImage SolidPiece(const QImage& picture, const QRect& rect)
{
    return PieceOf(picture, rect, [](QRgb pixel) { return qAlpha(pixel) >= 128 ? (pixel | 0xff000000u) : 0u; });
}

QString FormName(FormKind kind)
{
    switch (kind) {
    case FormKind::StartUp:
        return QStringLiteral("frmStartUp");
    case FormKind::Main:
        return QStringLiteral("frmMain");
    case FormKind::Loading:
        break;
    }
    return QStringLiteral("frmLoading");
}

bool IsPictureBox(ControlKind kind) { return kind == ControlKind::GrfButton || kind == ControlKind::ShpButton; }

// Qt takes an empty mask for no mask at all; an empty region must leave
// nothing of the window, so it gets one pixel outside itself. A region of
// more rectangles than the window system holds is simplified; the result is
// the count it had then, 0 otherwise.
std::size_t ApplyWidgetRegion(QWidget& widget, const std::optional<QRegion>& region)
{
    if (!region) {
        if (!widget.mask().isEmpty())
            widget.clearMask();
        return 0;
    }
    const LimitedRegion limited = LimitRegion(*region);
    const QRegion mask = limited.region.isEmpty() ? QRegion(-1, -1, 1, 1) : limited.region;
    if (widget.mask() != mask)
        widget.setMask(mask);
    return limited.simplified() ? limited.originalCount : 0;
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

// The cursor a control of the class shows of its own: the text I-beam over
// input boxes, the arrow over buttons.
QCursor OwnCursorOf(CursorClass cursorClass)
{
    return QCursor(cursorClass == CursorClass::InputBoxes ? Qt::IBeamCursor : Qt::ArrowCursor);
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
    bool eventFilter(QObject* watched, QEvent* event) override { return m_form.filterWindowEvent(watched, event); }

private:
    QtForm& m_form;
};

// The mask-coloured surface (ClipChildren1). It paints only where the window
// shows: wherever it draws, the colour key leaves nothing of the window, so
// the pixels under it would only take memory.
class ClipSurfaceWidget : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QRegion area = event->region();
        if (const QRegion windowMask = window()->mask(); !windowMask.isEmpty())
            area &= windowMask.translated(-pos());
        if (area.isEmpty())
            return;
        QPainter painter(this);
        painter.setClipRegion(area);
        painter.fillRect(area.boundingRect(), palette().window());
    }
};

// What the colour key leaves of the window follows its controls' places,
// sizes and visibility; paints (a caret, a hover) change none of it.
class ControlShapeFilter : public QObject {
public:
    explicit ControlShapeFilter(std::function<void()> changed)
        : m_changed(std::move(changed))
    {
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            m_changed();
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<void()> m_changed;
};

FormWidget::FormWidget()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    // The paint event fills what shows itself; left to Qt, the whole window
    // would be filled first, and a large window that shows little would hold
    // its full size in memory.
    setAttribute(Qt::WA_OpaquePaintEvent);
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

void FormWidget::setAlphaPicture(const QImage& picture, AlphaLook look, const QImage& under)
{
    m_alphaPicture = picture;
    m_look = look;
    m_under = under;
    update();
}

void FormWidget::setUnderlay(const QImage& picture)
{
    m_underlay = picture;
    update();
}

void FormWidget::addCoveringChild(QWidget* child)
{
    child->setGeometry(rect());
    m_coveringChildren.emplace_back(child);
}

// Only what the window shows is painted: the pixels a mask cuts away are
// never touched, so a large skin costs no memory where nothing shows.
void FormWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRegion area = mask().isEmpty() ? event->region() : event->region() & mask();
    if (!m_alphaPicture.isNull()) {
        paintAlphaPicture(painter, area);
        return;
    }
    painter.setClipRegion(area);
    const QRect bounds = area.boundingRect();
    painter.fillRect(bounds, m_backColor.isValid() ? QBrush(m_backColor) : palette().window());
    if (!m_picture.isNull())
        painter.drawImage(QPoint(0, 0), m_picture);
    if (!m_underlay.isNull())
        paintUnderlay(painter, bounds);
}

// The picture's own alpha replaces what the window held.
void FormWidget::paintAlphaPicture(QPainter& painter, const QRegion& area)
{
    painter.setClipRegion(area);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect bounds = area.boundingRect();
    switch (m_look) {
    case AlphaLook::Composited:
        painter.fillRect(bounds, Qt::transparent);
        painter.drawImage(QPoint(0, 0), m_alphaPicture);
        break;
    case AlphaLook::OverRoot:
        painter.drawImage(QPoint(0, 0), m_under);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(QPoint(0, 0), m_alphaPicture);
        break;
    case AlphaLook::Solid: {
        painter.fillRect(bounds, Qt::transparent);
        const QRect shown = bounds & m_alphaPicture.rect();
        for (int top = shown.top(); top <= shown.bottom(); top += RowsPerPaint) {
            const QRect band(shown.left(), top, shown.width(), std::min(RowsPerPaint, shown.bottom() + 1 - top));
            painter.drawImage(band.topLeft(), SolidPiece(m_alphaPicture, band));
        }
        break;
    }
    }
}

// Under each control the skin shows at full opacity, so a control's soft
// edges blend with it.
void FormWidget::paintUnderlay(QPainter& painter, const QRect& area)
{
    for (QObject* object : children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow() || child->isHidden()
            || std::find(m_coveringChildren.begin(), m_coveringChildren.end(), child) != m_coveringChildren.end())
            continue;
        const QRect under = child->geometry() & area & m_underlay.rect();
        if (!under.isEmpty())
            painter.drawImage(under.topLeft(), OpaquePiece(m_underlay, under));
    }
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
    m_blendTimer.setSingleShot(true);
    m_blendTimer.setInterval(0);
    QObject::connect(&m_blendTimer, &QTimer::timeout, [this] { showAlphaPicture(); });
    m_controlFilter = std::make_unique<ControlShapeFilter>([this] { scheduleColorKey(); });
    applyWindowFlags();
    WatchTaskbarHints(m_widget, [this] { return !m_appWindow; });
    WatchDesktop(m_widget, [this] {
        if (m_windowEvents.desktopChanged)
            m_windowEvents.desktopChanged();
    });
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
    m_rootPicture.reset();
    // Closing the widget sends its native window events that the filter
    // must no longer see.
    if (m_widget) {
        m_widget->removeEventFilter(m_eventFilter.get());
        if (QWindow* window = m_widget->windowHandle())
            window->removeEventFilter(m_eventFilter.get());
    }
    m_controls.clear();
    delete m_widget.data();
}

// It lies above every control: each new control goes below it.
void QtForm::createClipSurface()
{
    m_clipSurface = new ClipSurfaceWidget(m_widget);
    m_clipSurface->setObjectName(QStringLiteral("ClipChildren1"));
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
    if (m_requestedPlaces.size() == MostRequestedPlaces)
        m_requestedPlaces.pop_front();
    m_requestedPlaces.push_back(position);
    m_widget->move(position);
    // The window procedure hears of a move by the program at once, as the
    // system tells a window while it moves it; a move by the system comes
    // as the window's move event.
    if (m_windowEvents.moved)
        m_windowEvents.moved();
}

// The window system reports the program's own moves in the order they were
// made, some of them late; any other place it reports is a move of its own
// (a window manager's drag or placement), and becomes the form's left and
// top, unset marks included. True when the place is the system's.
bool QtForm::followSystemMove()
{
    const QPoint at = m_widget->pos();
    const auto own = std::find(m_requestedPlaces.begin(), m_requestedPlaces.end(), at);
    if (own != m_requestedPlaces.end()) {
        m_requestedPlaces.erase(m_requestedPlaces.begin(), own + 1);
        return false;
    }
    const bool leftHeld = m_left != UnsetPosition && TwipsToPixels(m_left, m_metrics.twipsPerPixelX) == at.x();
    const bool topHeld = m_top != UnsetPosition && TwipsToPixels(m_top, m_metrics.twipsPerPixelY) == at.y();
    if (leftHeld && topHeld)
        return false;
    m_requestedPlaces.clear();
    if (!leftHeld)
        m_left = PixelsToTwips(at.x(), m_metrics.twipsPerPixelX);
    if (!topHeld)
        m_top = PixelsToTwips(at.y(), m_metrics.twipsPerPixelY);
    return true;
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
    RequestSkipTaskbar(m_widget, !on);
}

Qt::WindowFlags QtForm::windowFlags() const
{
    // A tool window is the one kind of top-level window without a taskbar
    // button.
    // The taskbar button is a state of the window, not a kind of window (a
    // tool window would be kept above the others of the program).
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    // The alpha window passes every click to the main window, which takes
    // the keyboard.
    if (m_kind == FormKind::StartUp)
        flags |= Qt::WindowDoesNotAcceptFocus;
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
    if (!m_widget)
        return;
    if (const std::size_t rectangles = ApplyWidgetRegion(*m_widget, shownRegion()))
        reportSimplified(QStringLiteral("shape"), rectangles);
}

void QtForm::reportSimplified(const QString& what, std::size_t rectangles)
{
    std::size_t& reported = m_reportedCounts[what];
    if (reported == rectangles || !m_diagnosticHandler)
        return;
    reported = rectangles;
    const QString name = FormName(m_kind);
    m_diagnosticHandler(name,
        QStringLiteral("The %1 of %2 holds %3 rectangles, more than the window system takes (%4); it was simplified")
            .arg(what, name)
            .arg(rectangles)
            .arg(MaxRegionRects));
}

void QtForm::setAlphaPicture(const QImage& picture)
{
    m_alphaPicture = picture;
    m_visibleAlphaShape.reset();
    m_solidAlphaShape.reset();
    if (picture.isNull()) {
        m_compositing.reset();
        m_rootPicture.reset();
        m_alphaShape.reset();
        if (m_widget)
            m_widget->setAlphaPicture(QImage(), AlphaLook::Composited);
        applyWidgetMask();
        return;
    }
    if (!m_compositing)
        m_compositing = std::make_unique<CompositingWatch>([this](bool) { showAlphaPicture(); });
    if (!m_rootPicture)
        m_rootPicture = std::make_unique<RootPicture>([this] { scheduleRootBlend(); });
    showAlphaPicture();
}

bool QtForm::isComposited() const { return m_compositing && m_compositing->composited(); }

// The window is cut to the pixels it shows: the mouse passes through the
// others to what lies below.
void QtForm::showAlphaPicture()
{
    if (!m_widget || m_alphaPicture.isNull())
        return;
    std::optional<QImage> under;
    if (isComposited())
        m_alphaLook = AlphaLook::Composited;
    else if ((under = m_rootPicture->pieceUnder(m_widget->geometry())))
        m_alphaLook = AlphaLook::OverRoot;
    else
        m_alphaLook = AlphaLook::Solid;
    m_widget->setAlphaPicture(m_alphaPicture, m_alphaLook, under.value_or(QImage()));
    m_alphaShape = alphaShape(m_alphaLook);
    applyWidgetMask();
}

const QRegion& QtForm::alphaShape(AlphaLook look)
{
    std::optional<QRegion>& shape = look == AlphaLook::Solid ? m_solidAlphaShape : m_visibleAlphaShape;
    if (!shape) {
        const int least = look == AlphaLook::Solid ? 128 : 1;
        const LimitedRegion limited = RegionOfPixels(m_alphaPicture, [least](QRgb pixel) { return qAlpha(pixel) >= least; });
        if (limited.simplified())
            reportSimplified(QStringLiteral("shape"), limited.originalCount);
        shape = limited.region;
    }
    return *shape;
}

// Without a compositing manager the desktop picture under the window is
// blended in again once the window has moved or the picture has changed.
void QtForm::scheduleRootBlend()
{
    if (!m_alphaPicture.isNull() && !isComposited())
        m_blendTimer.start();
}

void QtForm::setLayered(bool on)
{
    m_layered = on;
    watchControlShapes();
    scheduleColorKey();
}

void QtForm::setLayerAttributes(const std::optional<QColor>& key, int constantAlpha)
{
    m_colorKey = key;
    if (m_widget)
        m_widget->setWindowOpacity(constantAlpha < 255 ? std::max(0, constantAlpha) / 255.0 : 1.0);
    watchControlShapes();
    scheduleColorKey();
}

// Only a colour-keyed window derives its shape from its controls, so only
// its controls are watched: a window of many controls that is never keyed
// sends none of their events through a filter. A filter stays once
// installed; while the window is not keyed it finds nothing to do.
bool QtForm::isColorKeyed() const { return m_layered && m_colorKey.has_value(); }

void QtForm::watchControlShapes()
{
    if (!m_widget || !isColorKeyed())
        return;
    for (QObject* child : m_widget->children()) {
        if (child->isWidgetType())
            child->installEventFilter(m_controlFilter.get());
    }
}

// The key is applied once the window has drawn what changed.
void QtForm::scheduleColorKey()
{
    if (!isColorKeyed()) {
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
    if (!m_widget || !isColorKeyed())
        return;
    keepClipSurfaceOnTop();
    m_keyRegion = keyedRegion();
    applyWidgetMask();
}

QRegion QtForm::keyedRegion()
{
    const QRgb key = m_colorKey->rgb() & RGB_MASK;
    QRegion shown;
    for (const std::unique_ptr<Control>& control : m_controls) {
        if (!control->isVisible())
            continue;
        const QRect rect(control->left(), control->top(), control->width(), control->height());
        QRegion shape = control->mask() ? control->mask()->translated(rect.topLeft()) & rect : QRegion(rect);
        if (auto* box = dynamic_cast<QtControl*>(control.get()); box && IsPictureBox(control->kind())) {
            // A picture box paints its picture from its corner and nothing
            // beyond it.
            shape &= QRect(rect.topLeft(), box->picture().size());
            shape -= box->pictureKeyPixels(key).translated(rect.topLeft());
        }
        shown += shape;
    }
    if (!m_picture.isNull()) {
        if (m_keyOfPicture != key) {
            m_pictureKeepPixels = RegionOfPixels(m_picture, [key](QRgb pixel) { return (pixel & RGB_MASK) != key; }).region;
            m_keyOfPicture = key;
        }
        shown += m_pictureKeepPixels;
    }
    if (m_clipSurface && !m_clipSurface->isHidden())
        shown -= m_clipRegion ? *m_clipRegion : QRegion(m_widget->rect());
    return shown & m_widget->rect();
}

void QtForm::watchControl(Control& control)
{
    if (auto* widgetControl = dynamic_cast<QtControl*>(&control))
        widgetControl->setWatch(&m_controlWatch);
}

// The offscreen platform has no stacking order of its windows.
void QtForm::raise()
{
    if (!m_widget || !m_widget->isVisible() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    m_widget->raise();
    m_widget->activateWindow();
}

// Window managers differ in what they make of a restack against a sibling;
// each raises a window that asks for it, so the two are raised in turn.
void QtForm::stackUnder(Form& above)
{
    QWidget* aboveWidget = WidgetOf(above);
    if (!m_widget || !m_widget->isVisible() || !aboveWidget || !aboveWidget->isVisible()
        || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    m_widget->raise();
    aboveWidget->raise();
}

void QtForm::moveToDesktopOf(Form& other)
{
    const std::optional<uint32_t> desktop = DesktopOf(WidgetOf(other));
    if (desktop && desktop != DesktopOf(m_widget))
        RequestDesktop(m_widget, *desktop);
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

// The handler runs once the event that raised it is done: what it does to
// the windows must not happen inside the window system's own change.
void QtForm::afterEventLoopTurn(const std::function<void()> WindowEvents::*handler)
{
    if (!(m_windowEvents.*handler))
        return;
    QTimer::singleShot(0, m_widget, [this, handler] {
        if (m_windowEvents.*handler)
            (m_windowEvents.*handler)();
    });
}

// The events are passed on in every case: the window's own handling goes on.
// The widget and its native window both pass through here; the native
// window sees every mouse press on the form and its controls.
bool QtForm::filterWindowEvent(QObject* watched, QEvent* event)
{
    const bool onWidget = watched == m_widget;
    if (ObservesStacking(event->type()))
        keepClipSurfaceOnTop();
    switch (event->type()) {
    case QEvent::Move:
        if (!onWidget)
            break;
        if (m_alphaLook == AlphaLook::OverRoot)
            scheduleRootBlend();
        // The program's own moves tell the window procedure at once.
        if (!event->spontaneous() || !followSystemMove())
            break;
        if (m_windowEvents.moved)
            m_windowEvents.moved();
        if (m_windowEvents.movedBySystem)
            m_windowEvents.movedBySystem();
        break;
    case QEvent::Resize:
        if (!onWidget)
            break;
        scheduleColorKey();
        if (!m_widget->isMinimized())
            afterEventLoopTurn(&WindowEvents::sizeRestored);
        break;
    case QEvent::WindowStateChange: {
        if (!onWidget)
            break;
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const bool wasMinimized = change->oldState() & Qt::WindowMinimized;
        if (wasMinimized && !m_widget->isMinimized())
            afterEventLoopTurn(&WindowEvents::sizeRestored);
        else if (!wasMinimized && m_widget->isMinimized())
            afterEventLoopTurn(&WindowEvents::minimized);
        break;
    }
    case QEvent::ActivationChange:
        if (m_windowEvents.activated && m_widget->isActiveWindow())
            m_windowEvents.activated();
        break;
    case QEvent::MouseButtonPress:
        if (!onWidget && m_windowEvents.activated)
            m_windowEvents.activated();
        break;
    case QEvent::ChildAdded:
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()); child && isColorKeyed())
            child->installEventFilter(m_controlFilter.get());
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
    if (cursorClass != CursorClass::Form) {
        applyClassCursors();
        return;
    }
    if (!m_widget)
        return;
    if (cursor)
        setCursor(*cursor);
    else
        m_widget->unsetCursor();
}

void QtForm::applyClassCursors()
{
    for (const std::unique_ptr<Control>& control : m_controls)
        applyClassCursor(*control);
}

// A control never shows its form's cursor: without a class cursor it shows
// its own kind's. A control that would show the arrow it wants anyway,
// taking it from a window without a cursor of its own, is spared the call
// and the allocation it costs; it gets its cursor when the window gets one.
void QtForm::applyClassCursor(Control& control)
{
    const std::optional<CursorClass> cursorClass = CursorClassOf(control.kind());
    QWidget* widget = WidgetOf(control);
    if (!cursorClass || !widget)
        return;
    const std::optional<QCursor>& cursor = m_classCursors[static_cast<size_t>(*cursorClass)];
    const QCursor wanted = cursor ? *cursor : OwnCursorOf(*cursorClass);
    if (wanted.shape() == Qt::ArrowCursor && !widget->testAttribute(Qt::WA_SetCursor)
        && !m_widget->testAttribute(Qt::WA_SetCursor))
        return;
    widget->setCursor(wanted);
}

QCursor QtForm::cursor() const { return m_widget ? m_widget->cursor() : QCursor(); }

void QtForm::setCursor(const QCursor& cursor)
{
    if (!m_widget)
        return;
    const bool controlsTookTheArrow = !m_widget->testAttribute(Qt::WA_SetCursor);
    m_widget->setCursor(cursor);
    if (controlsTookTheArrow)
        applyClassCursors();
}

void QtForm::setPicture(const QImage& picture)
{
    m_picture = picture;
    m_keyOfPicture.reset();
    m_pictureKeepPixels = QRegion();
    if (m_widget)
        m_widget->setPicture(picture);
    scheduleColorKey();
}

void QtForm::setBackColor(const QColor& color)
{
    if (m_widget)
        m_widget->setBackColor(color);
}

void QtForm::setUnderlayPicture(const QImage& picture)
{
    if (m_widget)
        m_widget->setUnderlay(picture);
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
    scheduleColorKey();
}

// The window leaves out what the surface draws, exactly as the surface
// draws it: both take the simplified region.
void QtForm::setClipSurfaceRegion(const std::optional<QRegion>& region)
{
    m_clipRegion.reset();
    if (region) {
        const LimitedRegion limited = LimitRegion(*region);
        if (limited.simplified())
            reportSimplified(QStringLiteral("ClipChildren1 mask"), limited.originalCount);
        m_clipRegion = limited.region;
    }
    if (m_clipSurface)
        ApplyWidgetRegion(*m_clipSurface, m_clipRegion);
    scheduleColorKey();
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

Control* QtForm::createControl(ControlKind kind, int index, ControlVisibility visibility)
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
    if (visibility == ControlVisibility::Hidden)
        control->setVisible(false);
    watchControl(*control);
    applyClassCursor(*control);
    m_clipSurfaceCovered = m_clipSurface != nullptr;
    m_controls.push_back(std::move(control));
    return m_controls.back().get();
}

void QtForm::setFormEvents(ControlEvents events)
{
    if (m_widget)
        m_widget->events().setEvents(std::make_shared<const ControlEvents>(std::move(events)));
}

std::unique_ptr<Form> CreateForm(FormKind kind, const ScreenMetrics& metrics) { return std::make_unique<QtForm>(kind, metrics); }

QWidget* WidgetOf(Form& form)
{
    const auto* qtForm = dynamic_cast<QtForm*>(&form);
    return qtForm ? qtForm->widget() : nullptr;
}

#include "platform/qt/QtControls.h"

#include "platform/RegionLimit.h"
#include "platform/WindowLimits.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace {

constexpr int EnterKeyAscii = 13;
// The key-coloured pixels kept for a control: of its normal, over and down
// pictures.
constexpr std::size_t KeptKeyPixels = 3;

// The system's mouse button numbers: 1 left, 2 right, 4 middle, added up
// when several are held.
int ButtonNumber(Qt::MouseButtons buttons)
{
    // Left and middle held together give 1 + 4 = 5; no button gives 0.
    int number = 0;
    if (buttons & Qt::LeftButton)
        number |= 1;
    if (buttons & Qt::RightButton)
        number |= 2;
    if (buttons & Qt::MiddleButton)
        number |= 4;
    return number;
}

// Relative to the widget's own corner and rounded, so 10.6 becomes 11.
QPoint PositionOf(const QMouseEvent& event) { return event.position().toPoint(); }

// Qt takes an empty mask for no mask at all; an empty region must leave
// nothing of the control, so it gets one pixel outside itself.
QRegion WidgetMask(const QRegion& region) { return region.isEmpty() ? QRegion(-1, -1, 1, 1) : region; }

bool ShowsCaption(ControlKind kind) { return kind == ControlKind::TxtButton || kind == ControlKind::TgrButton; }

bool ShowsPicture(ControlKind kind)
{
    return kind == ControlKind::TgrButton || kind == ControlKind::GrfButton || kind == ControlKind::ShpButton;
}

} // namespace

ControlEventSink::~ControlEventSink()
{
    if (m_control)
        m_control->forgetWidget();
}

// The window's own sink has no control, nor has one whose control is gone.
int ControlEventSink::index() const { return m_control ? m_control->index() : 0; }

void ControlEventSink::mouseDown(const QMouseEvent& event) const
{
    if (const SharedControlEvents events = m_events; events && events->mouseDown)
        events->mouseDown(index(), ButtonNumber(event.button()), PositionOf(event).x(), PositionOf(event).y());
}

void ControlEventSink::mouseMove(const QMouseEvent& event) const
{
    if (const SharedControlEvents events = m_events; events && events->mouseMove)
        events->mouseMove(index(), ButtonNumber(event.buttons()), PositionOf(event).x(), PositionOf(event).y());
}

void ControlEventSink::mouseUp(const QMouseEvent& event) const
{
    if (const SharedControlEvents events = m_events; events && events->mouseUp)
        events->mouseUp(index(), ButtonNumber(event.button()), PositionOf(event).x(), PositionOf(event).y());
}

void ControlEventSink::click() const
{
    if (const SharedControlEvents events = m_events; events && events->click)
        events->click(index());
}

void ControlEventSink::doubleClick() const
{
    if (const SharedControlEvents events = m_events; events && events->doubleClick)
        events->doubleClick(index());
}

void ControlEventSink::mouseLeave() const
{
    if (const SharedControlEvents events = m_events; events && events->mouseLeave)
        events->mouseLeave(index());
}

void ControlEventSink::keyPress(int keyAscii) const
{
    if (const SharedControlEvents events = m_events; events && events->keyPress)
        events->keyPress(index(), keyAscii);
}

void ControlEventSink::textChanged() const
{
    if (const SharedControlEvents events = m_events; events && events->textChanged)
        events->textChanged(index());
}

ButtonWidget::ButtonWidget(QWidget* parent)
    : QPushButton(parent)
{
    // Hover pictures need moves without a button held, as the system sends them.
    setMouseTracking(true);
}

// Every click passes here once, whatever made it: the mouse, the space key,
// a mnemonic, an accessibility client, click(). The button is drawn up
// before the script runs, as it would be before the clicked signal, so a
// script that waits shows no button held down; no connection per button is
// needed.
void ButtonWidget::nextCheckState()
{
    QPushButton::nextCheckState();
    repaint();
    m_events.click();
}

void ButtonWidget::mousePressEvent(QMouseEvent* event)
{
    m_events.mouseDown(*event);
    QPushButton::mousePressEvent(event);
}

void ButtonWidget::mouseMoveEvent(QMouseEvent* event)
{
    m_events.mouseMove(*event);
    QPushButton::mouseMoveEvent(event);
}

void ButtonWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Up before the click, as the system orders them.
    m_events.mouseUp(*event);
    QPushButton::mouseReleaseEvent(event);
}

void ButtonWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt's default handler for a double click calls mousePressEvent, so a mouseDown follows the
    // doubleClick here, and the release gives a second click. PictureWidget reports neither.
    m_events.doubleClick();
    QPushButton::mouseDoubleClickEvent(event);
}

PictureWidget::PictureWidget(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
}

void PictureWidget::setPicture(const QImage& picture)
{
    m_picture = picture;
    // Only asks for a repaint; the widget keeps its size, and setPicture of QtControl resizes it
    // where needed.
    update();
}

void ButtonWidget::leaveEvent(QEvent* event)
{
    m_events.mouseLeave();
    QPushButton::leaveEvent(event);
}

void PictureWidget::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    // Drawn unscaled from the top left corner: a larger picture is cut at the widget's edge, a
    // smaller one leaves the rest unpainted.
    painter.drawImage(QPoint(0, 0), m_picture);
}

void PictureWidget::mousePressEvent(QMouseEvent* event)
{
    // The base class is not called in these mouse handlers: it would ignore the event, and Qt
    // would then offer it to the parent widget.
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    m_events.mouseDown(*event);
}

void PictureWidget::mouseMoveEvent(QMouseEvent* event) { m_events.mouseMove(*event); }

void PictureWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs a left press and a left release, both on this widget. In a widget 40 pixels
    // wide, a release at x = 39 counts and one at x = 40 does not. The answer is worked out before
    // m_pressed is cleared, and mouseUp is still reported before the click.
    const bool clicked = m_pressed && event->button() == Qt::LeftButton && rect().contains(PositionOf(*event));
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    m_events.mouseUp(*event);
    if (clicked)
        m_events.click();
}

// The second press of a double click is the double click alone, and its
// release gives no click, as the system's picture box reports them.
void PictureWidget::mouseDoubleClickEvent(QMouseEvent*)
{
    m_pressed = false;
    m_events.doubleClick();
}

InputWidget::InputWidget(QWidget* parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] { m_events.textChanged(); });
}

// The character code a key types: 13 for both Enter keys, 97 for "a". Keys that type nothing, such
// as Shift, give no value and so no keyPress.
std::optional<int> KeyAsciiOf(const QKeyEvent& event)
{
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return EnterKeyAscii;
    const QString text = event.text();
    if (text.isEmpty())
        return std::nullopt;
    return static_cast<int>(text.at(0).unicode());
}

void InputWidget::keyPressEvent(QKeyEvent* event)
{
    // Reported before QLineEdit handles the key, so a handler that reads the text does not find
    // the new character in it yet.
    if (const std::optional<int> keyAscii = KeyAsciiOf(*event))
        m_events.keyPress(*keyAscii);
    QLineEdit::keyPressEvent(event);
}

void InputWidget::mousePressEvent(QMouseEvent* event)
{
    m_events.mouseDown(*event);
    QLineEdit::mousePressEvent(event);
}

void InputWidget::mouseMoveEvent(QMouseEvent* event)
{
    m_events.mouseMove(*event);
    QLineEdit::mouseMoveEvent(event);
}

void InputWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_events.mouseUp(*event);
    QLineEdit::mouseReleaseEvent(event);
}

QtControl::QtControl(ControlKind kind, int index, QWidget* widget, ControlEventSink& events)
    : m_kind(kind)
    , m_index(index)
    , m_widget(widget)
    , m_events(&events)
{
    events.setControl(this);
}

QtControl::~QtControl()
{
    if (m_widget)
        m_events->setControl(nullptr);
}

// The widget of each kind, as CreateWidgetControl makes it; nullptr for
// the other kinds and once it has gone.
QPushButton* QtControl::button() const { return ShowsCaption(m_kind) ? static_cast<QPushButton*>(m_widget) : nullptr; }

QLineEdit* QtControl::edit() const { return m_kind == ControlKind::InputBox ? static_cast<QLineEdit*>(m_widget) : nullptr; }

PictureWidget* QtControl::pictureBox() const
{
    const bool box = m_kind == ControlKind::GrfButton || m_kind == ControlKind::ShpButton;
    return box ? static_cast<PictureWidget*>(m_widget) : nullptr;
}

int QtControl::left() const { return m_widget ? m_widget->x() : 0; }
int QtControl::top() const { return m_widget ? m_widget->y() : 0; }
int QtControl::width() const { return m_widget ? m_widget->width() : 0; }
int QtControl::height() const { return m_widget ? m_widget->height() : 0; }

void QtControl::setLeft(int pixels)
{
    if (m_widget)
        m_widget->move(ClampedPosition(pixels), m_widget->y());
}

void QtControl::setTop(int pixels)
{
    if (m_widget)
        m_widget->move(m_widget->x(), ClampedPosition(pixels));
}

// A negative size counts as none; a larger one than a window holds is cut.
void QtControl::setWidth(int pixels)
{
    if (m_widget)
        m_widget->resize(ClampedExtent(pixels), m_widget->height());
}

void QtControl::setHeight(int pixels)
{
    if (m_widget)
        m_widget->resize(m_widget->width(), ClampedExtent(pixels));
}

void QtControl::setPlace(int left, int top, std::optional<int> width, std::optional<int> height)
{
    if (!m_widget)
        return;
    const QPoint position(ClampedPosition(left), ClampedPosition(top));
    if (!width && !height) {
        m_widget->move(position);
        return;
    }
    const QSize size(width ? ClampedExtent(*width) : m_widget->width(), height ? ClampedExtent(*height) : m_widget->height());
    m_widget->setGeometry(QRect(position, size));
}

// The control's own visibility, whether or not frmMain is shown.
bool QtControl::isVisible() const { return m_widget && !m_widget->isHidden(); }

// A widget that already counts as shown, such as a new child of a window
// that has not shown yet, is polished and shown with its window instead.
void QtControl::setVisible(bool visible)
{
    if (m_widget && m_widget->isHidden() == visible)
        m_widget->setVisible(visible);
}

void QtControl::setMask(const std::optional<QRegion>& region)
{
    m_mask = region;
    if (m_widget) {
        if (region) {
            const LimitedRegion limited = LimitRegion(*region);
            if (limited.simplified() && m_watch)
                m_watch->regionSimplified(limited.originalCount);
            m_widget->setMask(WidgetMask(limited.region));
        } else {
            m_widget->clearMask();
        }
    }
    if (m_watch)
        m_watch->shapeChanged();
}

QRegion QtControl::pictureKeyPixels(QRgb key)
{
    if (!m_picture)
        return {};
    key &= RGB_MASK;
    const qint64 picture = m_picture->image.cacheKey();
    std::vector<KeyPixels>& kept = m_picture->keyPixels;
    for (const KeyPixels& pixels : kept) {
        if (pixels.picture == picture && pixels.key == key)
            return pixels.pixels;
    }
    if (kept.size() == KeptKeyPixels)
        kept.erase(kept.begin());
    kept.push_back(
        { picture, key, RegionOfPixels(m_picture->image, [key](QRgb pixel) { return (pixel & RGB_MASK) == key; }).region });
    return kept.back().pixels;
}

QString QtControl::caption() const
{
    const QPushButton* shown = button();
    return shown ? shown->text() : QString();
}

void QtControl::setCaption(const QString& caption)
{
    if (QPushButton* shown = button())
        shown->setText(caption);
}

QString QtControl::text() const
{
    const QLineEdit* box = edit();
    return box ? box->text() : QString();
}

void QtControl::setText(const QString& text)
{
    if (QLineEdit* box = edit())
        box->setText(text);
}

void QtControl::setPicture(const QString& location, const QImage& picture)
{
    if (!ShowsPicture(m_kind))
        return;
    if (!m_picture)
        m_picture = std::make_unique<Picture>();
    m_picture->location = location;
    m_picture->image = picture;
    if (QPushButton* shown = button()) {
        shown->setIcon(QPixmap::fromImage(picture));
        shown->setIconSize(picture.size());
    } else if (PictureWidget* box = pictureBox()) {
        box->setPicture(picture);
        if (m_kind == ControlKind::ShpButton)
            box->resize(ClampedExtent(picture.width()), ClampedExtent(picture.height()));
    }
    if (m_watch)
        m_watch->shapeChanged();
}

void QtControl::setEvents(SharedControlEvents events)
{
    if (m_widget)
        m_events->setEvents(std::move(events));
}

std::unique_ptr<Control> CreateWidgetControl(ControlKind kind, int index, QWidget* parent)
{
    QWidget* widget = nullptr;
    ControlEventSink* events = nullptr;
    switch (kind) {
    case ControlKind::TxtButton:
    case ControlKind::TgrButton: {
        auto* button = new ButtonWidget(parent);
        events = &button->events();
        widget = button;
        break;
    }
    case ControlKind::GrfButton:
    case ControlKind::ShpButton: {
        auto* box = new PictureWidget(parent);
        events = &box->events();
        widget = box;
        break;
    }
    case ControlKind::InputBox: {
        auto* edit = new InputWidget(parent);
        events = &edit->events();
        widget = edit;
        break;
    }
    case ControlKind::Browser:
        return nullptr;
    }
    return std::make_unique<QtControl>(kind, index, widget, *events);
}

// Gives nullptr for a control that is not a QtControl, such as the browser, so callers must check.
QWidget* WidgetOf(Control& control)
{
    const auto* widgetControl = dynamic_cast<QtControl*>(&control);
    return widgetControl ? widgetControl->widget() : nullptr;
}

#include "host/window/ClipChildren.h"

#include "platform/Form.h"
#include "platform/RegionLimit.h"
#include <QGuiApplication>
#include <QPalette>
#include <QRegion>
#include <cstdint>

namespace {

constexpr uint32_t SystemColorFlag = 0x80000000u;
constexpr uint32_t ButtonFaceColor = SystemColorFlag | 0x0Fu;
constexpr uint32_t Magenta = 0x00FF00FFu;

}

// Not simplified here: the window that is handed the region simplifies it
// and says so.
QRegion MaskRegion(const QImage& picture, QRgb color)
{
    const QRgb key = color & RGB_MASK;
    return RegionOfPixels(
        picture, [key](QRgb pixel) { return (pixel & RGB_MASK) != key; }, SIZE_MAX)
        .region;
}

uint32_t ColorValue(const QColor& color)
{
    // Red is in the low byte, the reverse of QRgb: red 255, green 128, blue 0 gives 0x000080FF.
    // Alpha is dropped.
    return uint32_t(color.red()) | uint32_t(color.green()) << 8 | uint32_t(color.blue()) << 16;
}

QColor ColorFromValue(uint32_t value)
{
    // Only the button face has a palette entry of its own here; every other system colour reads as
    // the window colour.
    if (value & SystemColorFlag) {
        const QPalette palette = QGuiApplication::palette();
        return (value == ButtonFaceColor) ? palette.button().color() : palette.window().color();
    }
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

QVariant PropertyBag::ReadProperty(const QString& key, const QVariant& defaultValue) const
{
    return m_values.value(key, defaultValue);
}

void PropertyBag::WriteProperty(const QString& key, const QVariant& value, const QVariant& defaultValue)
{
    // Removing the key, rather than just not storing it, keeps an earlier value in the bag from
    // surviving a return to the default.
    if (value == defaultValue)
        m_values.remove(key);
    else
        m_values.insert(key, value);
}

// The control can be constructed before the application object exists. ReadProperties and
// WriteProperties ask for the application font without this test, so they need the application.
ClipChildren::ClipChildren()
    : m_font(QGuiApplication::instance() ? QGuiApplication::font() : QFont())
{
}

void ClipChildren::changed(const QString& property)
{
    if (m_propertyChanged)
        m_propertyChanged(property);
}

void ClipChildren::setForeColor(uint32_t color)
{
    m_foreColor = color;
    changed(QStringLiteral("ForeColor"));
}

void ClipChildren::setEnabled(bool enabled)
{
    m_enabled = enabled;
    changed(QStringLiteral("Enabled"));
}

void ClipChildren::setFont(const QFont& font)
{
    m_font = font;
    changed(QStringLiteral("Font"));
}

void ClipChildren::setBackStyle(int16_t style)
{
    m_backStyle = style;
    changed(QStringLiteral("BackStyle"));
}

void ClipChildren::setBorderStyle(int16_t style)
{
    m_borderStyle = style;
    changed(QStringLiteral("BorderStyle"));
}

void ClipChildren::setMaskPicture(const QImage& picture)
{
    m_maskPicture = picture;
    pushRegion();
    changed(QStringLiteral("MaskPicture"));
}

void ClipChildren::setPicture(const QImage& picture)
{
    m_picture = picture;
    changed(QStringLiteral("Picture"));
}

void ClipChildren::setBackColor(const QColor& color) { setBackColorValue(ColorValue(color)); }

void ClipChildren::setMaskColor(const QColor& color) { setMaskColorValue(ColorValue(color)); }

void ClipChildren::setBackColorValue(uint32_t value)
{
    m_backColorValue = value;
    // A system colour is resolved here, once: a later palette change shows only when the value is
    // set again. The 32-bit value is kept beside it because the resolved colour no longer tells
    // which system colour it came from.
    m_backColor = ColorFromValue(value);
    push();
    changed(QStringLiteral("BackColor"));
}

void ClipChildren::setMaskColorValue(uint32_t value)
{
    m_maskColorValue = value;
    m_maskColor = ColorFromValue(value);
    // The region depends on the mask colour as much as on the picture, so it is computed again
    // from the whole picture.
    pushRegion();
    changed(QStringLiteral("MaskColor"));
}

// Visibility is not among the saved properties, so no listener is told.
void ClipChildren::setVisible(bool visible)
{
    m_visible = visible;
    push();
}

void ClipChildren::push()
{
    // Before attach the values are only stored. Since attach itself pushes nothing, they reach the
    // form with the next setter that calls push.
    if (m_form)
        m_form->setClipSurface(m_backColor, m_visible);
}

void ClipChildren::pushRegion()
{
    if (!m_form)
        return;
    // No mask picture means no region, and the surface covers everything. That differs from a
    // picture wholly in the mask colour, whose empty region shows the surface nowhere.
    if (m_maskPicture.isNull())
        m_form->setClipSurfaceRegion(std::nullopt);
    else
        m_form->setClipSurfaceRegion(MaskRegion(m_maskPicture, m_maskColor.rgb()));
}

// ORDER: the keys are read and written in this order.
void ClipChildren::ReadProperties(const PropertyBag& bag)
{
    setForeColor(bag.ReadProperty(QStringLiteral("ForeColor"), 0u).toUInt());
    setEnabled(bag.ReadProperty(QStringLiteral("Enabled"), false).toBool());
    setFont(bag.ReadProperty(QStringLiteral("Font"), QGuiApplication::font()).value<QFont>());
    setBackStyle(static_cast<int16_t>(bag.ReadProperty(QStringLiteral("BackStyle"), 0).toInt()));
    setBorderStyle(static_cast<int16_t>(bag.ReadProperty(QStringLiteral("BorderStyle"), 0).toInt()));
    setMaskPicture(bag.ReadProperty(QStringLiteral("MaskPicture"), QImage()).value<QImage>());
    // This follows the mask picture, so the region first built with the previous mask colour is
    // replaced by one with the colour read here. The default differs from the magenta of a new
    // control: an empty bag turns the mask colour into the button face.
    setMaskColorValue(bag.ReadProperty(QStringLiteral("MaskColor"), ButtonFaceColor).toUInt());
    setPicture(bag.ReadProperty(QStringLiteral("Picture"), QImage()).value<QImage>());
    setBackColorValue(bag.ReadProperty(QStringLiteral("BackColor"), Magenta).toUInt());
}

void ClipChildren::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("ForeColor"), m_foreColor, 0u);
    bag.WriteProperty(QStringLiteral("Enabled"), m_enabled, false);
    bag.WriteProperty(QStringLiteral("Font"), m_font, QGuiApplication::font());
    bag.WriteProperty(QStringLiteral("BackStyle"), int(m_backStyle), 0);
    bag.WriteProperty(QStringLiteral("BorderStyle"), int(m_borderStyle), 0);
    bag.WriteProperty(QStringLiteral("MaskPicture"), m_maskPicture, QImage());
    // The 32-bit value is saved, not the resolved colour, so a system colour is still one when it
    // is read back.
    bag.WriteProperty(QStringLiteral("MaskColor"), m_maskColorValue, ButtonFaceColor);
    bag.WriteProperty(QStringLiteral("Picture"), m_picture, QImage());
    bag.WriteProperty(QStringLiteral("BackColor"), m_backColorValue, Magenta);
}

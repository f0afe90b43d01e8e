#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRegion>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <cstdint>
#include <functional>

class Form;

// Saved properties of a control, by key. A key that is absent reads as its
// default, and a value equal to its default is not stored.
class PropertyBag {
public:
    QVariant ReadProperty(const QString& key, const QVariant& defaultValue) const;
    void WriteProperty(const QString& key, const QVariant& value, const QVariant& defaultValue);
    bool contains(const QString& key) const { return m_values.contains(key); }
    QStringList keys() const { return m_values.keys(); }

private:
    QVariantMap m_values;
};

// The mask-coloured surface on the main window, above every control. It
// draws nothing of its own: it shows its BackColor wherever its mask picture
// differs from its MaskColor (everywhere without a mask picture). The
// stored properties only keep their values.
class ClipChildren {
public:
    ClipChildren();
    void attach(Form* frmMain) { m_form = frmMain; }

    // Colours are the system's 32-bit colours: red, green and blue bytes
    // from the low end, or 0x80000000 and a system colour number.
    uint32_t ForeColor() const { return m_foreColor; }
    void setForeColor(uint32_t color);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QFont Font() const { return m_font; }
    void setFont(const QFont& font);
    int16_t BackStyle() const { return m_backStyle; }
    void setBackStyle(int16_t style);
    int16_t BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int16_t style);
    QImage MaskPicture() const { return m_maskPicture; }
    void setMaskPicture(const QImage& picture);
    QImage Picture() const { return m_picture; }
    void setPicture(const QImage& picture);

    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor& color);
    QColor MaskColor() const { return m_maskColor; }
    void setMaskColor(const QColor& color);
    // The colours as the system's 32-bit values, system colours kept.
    uint32_t BackColorValue() const { return m_backColorValue; }
    void setBackColorValue(uint32_t value);
    uint32_t MaskColorValue() const { return m_maskColorValue; }
    void setMaskColorValue(uint32_t value);

    bool Visible() const { return m_visible; }
    void setVisible(bool visible);
    // The control repaints from its properties as they change.
    void Refresh() { }

    // Told the name of each property that is set.
    void setPropertyChanged(std::function<void(const QString&)> notify) { m_propertyChanged = std::move(notify); }

    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

private:
    void changed(const QString& property);
    void push();
    void pushRegion();

    Form* m_form = nullptr;
    uint32_t m_foreColor = 0;
    bool m_enabled = false;
    QFont m_font;
    int16_t m_backStyle = 0;
    int16_t m_borderStyle = 0;
    QImage m_maskPicture;
    QImage m_picture;
    QColor m_backColor { 255, 0, 255 };
    QColor m_maskColor { 255, 0, 255 };
    uint32_t m_backColorValue = 0x00FF00FFu;
    uint32_t m_maskColorValue = 0x00FF00FFu;
    bool m_visible = false;
    std::function<void(const QString&)> m_propertyChanged;
};

// The pixels of the picture whose colour differs from the colour: where the
// surface draws over a mask picture.
QRegion MaskRegion(const QImage& picture, QRgb color);

// The 32-bit colour of a colour, and back; system colours read as the
// desktop's colours for them.
uint32_t ColorValue(const QColor& color);
QColor ColorFromValue(uint32_t value);

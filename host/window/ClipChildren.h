#pragma once

#include <QColor>

class Form;

// The mask-coloured surface on the main window. It draws nothing of its own:
// its colour and visibility are those of the surface frmMain carries.
class ClipChildren {
public:
    void attach(Form* frmMain) { m_form = frmMain; }

    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor& color);
    QColor MaskColor() const { return m_maskColor; }
    void setMaskColor(const QColor& color) { m_maskColor = color; }
    bool Visible() const { return m_visible; }
    void setVisible(bool visible);
    // The control repaints from its properties as they change.
    void Refresh() { }

private:
    void push();

    Form* m_form = nullptr;
    QColor m_backColor { 255, 0, 255 };
    QColor m_maskColor { 255, 0, 255 };
    bool m_visible = false;
};

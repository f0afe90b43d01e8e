#include "host/window/ClipChildren.h"

#include "platform/Form.h"

void ClipChildren::setBackColor(const QColor& color)
{
    m_backColor = color;
    push();
}

void ClipChildren::setVisible(bool visible)
{
    m_visible = visible;
    push();
}

void ClipChildren::push()
{
    if (m_form)
        m_form->setClipSurface(m_backColor, m_visible);
}

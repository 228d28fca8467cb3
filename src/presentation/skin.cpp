/*
 * Holds one fixed set of four colours and hands them out or puts two of them into a window's
 * palette; a skin set broken does neither and changes nothing.
 */
#include "presentation/skin.h"

#include <QPalette>
#include <QWidget>

Skin::Skin()
    : m_name(QStringLiteral("Standard Skin"))
    , m_background(0xdf, 0xe8, 0xea)
    , m_text(0x12, 0x34, 0x3a)
    , m_panel(0x1f, 0x6f, 0x78)
    , m_panelText(Qt::white)
{ }

// All four pointers must be valid; they are written only when true is returned.
bool Skin::colors(QColor *background, QColor *text, QColor *panel, QColor *panelText) const
{
    if (m_broken)
        return false;
    *background = m_background;
    *text = m_text;
    *panel = m_panel;
    *panelText = m_panelText;
    return true;
}

bool Skin::apply(QWidget *window) const
{
    if (m_broken || !window)
        return false;
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, m_background);
    palette.setColor(QPalette::WindowText, m_text);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setProperty("skin", m_name);
    return true;
}

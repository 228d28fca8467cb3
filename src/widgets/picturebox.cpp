/*
 * A frameless widget that paints its picture stretched to the contents rectangle, then its added
 * lines, kept in twips and turned into pixels at each paint, in the window text colour.
 */
#include "widgets/picturebox.h"

#include "widgets/twips.h"

#include <QPainter>

PictureBox::PictureBox(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}

void PictureBox::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void PictureBox::addLine(const QLine &twips)
{
    m_lines.append(twips);
    update();
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    if (!m_picture.isNull())
        painter.drawPixmap(contentsRect(), m_picture);
    painter.setPen(palette().color(QPalette::WindowText));
    // The lines are drawn over the picture, in the order they were added.
    for (const QLine &line : std::as_const(m_lines)) {
        painter.drawLine(Twips::toPixels(line.x1()), Twips::toPixels(line.y1()),
                         Twips::toPixels(line.x2()), Twips::toPixels(line.y2()));
    }
}

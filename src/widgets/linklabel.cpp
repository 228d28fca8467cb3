/*
 * A label in the palette's link colour, underlined, that emits clicked on a left release inside it
 * or on Enter, Return or Space.
 */
#include "widgets/linklabel.h"

#include <QKeyEvent>
#include <QMouseEvent>

LinkLabel::LinkLabel(QWidget *parent)
    : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(
        QStringLiteral("LinkLabel { color: palette(link); text-decoration: underline; }"));
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the label counts as cancelled, as with a push button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Q_EMIT clicked();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

/*
 * Stops the caret blinking after a quiet spell. An application-wide filter restarts a single-shot
 * timer on each key press, click or focus change; the timeout sets the flash time to zero, and
 * wake restores the time read at construction.
 */
#include "widgets/caretrest.h"

#include <QApplication>
#include <QEvent>

CaretRest::CaretRest(QObject *parent, int restAfterMs)
    : QObject(parent)
    , m_flashTime(QApplication::cursorFlashTime())
{
    m_rest.setSingleShot(true);
    m_rest.setInterval(restAfterMs);
    connect(&m_rest, &QTimer::timeout, this, &CaretRest::rest);
    qApp->installEventFilter(this);
    m_rest.start();
}

CaretRest::~CaretRest()
{
    // Otherwise the flash time would stay zero for the whole application.
    wake();
}

bool CaretRest::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
        wake();
        m_rest.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void CaretRest::rest()
{
    // A flash time of zero is a caret that stays on; the boxes follow the change at once.
    m_resting = true;
    QApplication::setCursorFlashTime(0);
}

void CaretRest::wake()
{
    if (!m_resting)
        return;
    m_resting = false;
    QApplication::setCursorFlashTime(m_flashTime);
}

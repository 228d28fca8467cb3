/*
 * Runs a step once after the watched object's next paint, or after latestMs when no paint comes.
 * take() makes an AfterPaint parented to the context; its paint filter and its single-shot timer
 * both lead to takeNow, which runs the step at most once.
 */
#include "widgets/afterpaint.h"

#include <QEvent>
#include <QTimer>

#include <utility>

void AfterPaint::take(QObject *watched, QObject *context, int latestMs, std::function<void()> step)
{
    // The new object is owned by the context, so it dies with it, step untaken; otherwise takeNow
    // deletes it.
    new AfterPaint(watched, context, latestMs, std::move(step));
}

AfterPaint::AfterPaint(QObject *watched, QObject *context, int latestMs, std::function<void()> step)
    : QObject(context)
    , m_watched(watched)
    , m_step(std::move(step))
{
    watched->installEventFilter(this);
    QTimer::singleShot(latestMs, this, &AfterPaint::takeNow);
}

bool AfterPaint::eventFilter(QObject *watched, QEvent *event)
{
    // Taken once the paint is over, not in the middle of it.
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, &AfterPaint::takeNow);
    }
    return false;
}

void AfterPaint::takeNow()
{
    // Emptying m_step first makes whichever of the timer or the paint comes second return at once.
    const std::function<void()> step = std::exchange(m_step, nullptr);
    if (!step)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    deleteLater();
    step();
}

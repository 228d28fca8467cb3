#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

// Takes a step once something has next been painted (a widget; or, watching the application, any
// of its windows), or after a while at the latest: a window that is not on the screen is never
// painted. The step goes with its context, untaken, should the context go first.
class AfterPaint : public QObject
{
public:
    static void take(QObject *watched, QObject *context, int latestMs, std::function<void()> step);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AfterPaint(QObject *watched, QObject *context, int latestMs, std::function<void()> step);
    void takeNow();

    QPointer<QObject> m_watched;
    std::function<void()> m_step;
};

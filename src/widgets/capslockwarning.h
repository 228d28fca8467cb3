#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>

class QLineEdit;

// The line "Caps Lock is on" beside password boxes: shown while one of them has the focus and
// Caps Lock is on, so that a screen reader finds it too. The state is asked of the window system
// where it says it (X11); elsewhere it is inferred from the letters typed (a capital without
// Shift, or a small letter with it) and from presses of the Caps Lock key.
class CapsLockWarning : public QLabel
{
    Q_OBJECT

public:
    explicit CapsLockWarning(QWidget *parent = nullptr);

    void watch(QLineEdit *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update(bool focused);

    QList<QPointer<QLineEdit>> m_boxes;
    // What the typing said, where the platform does not say.
    bool m_inferred = false;
};

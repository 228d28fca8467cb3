/*
 * A label shown beside its watched password boxes while one of them has the focus and Caps Lock is
 * on. The boxes' key and focus events reach eventFilter, which keeps a guess from typing and calls
 * update, which prefers the platform's answer.
 */
#include "widgets/capslockwarning.h"

#include "platform/platform.h"

#include <QKeyEvent>
#include <QLineEdit>

CapsLockWarning::CapsLockWarning(QWidget *parent)
    : QLabel(tr("Caps Lock is on"), parent)
{
    setObjectName(QStringLiteral("lblCapsLock"));
    setAccessibleName(text());
    hide();
}

void CapsLockWarning::watch(QLineEdit *box)
{
    m_boxes.append(box);
    box->installEventFilter(this);
}

bool CapsLockWarning::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_CapsLock) {
            // Each press of the Caps Lock key flips the guess, until a letter sets it anew.
            m_inferred = !m_inferred;
        } else if (key->text().size() == 1 && key->text()[0].isLetter()
                   && key->text()[0].isUpper() != key->text()[0].isLower()) {
            const bool shift = key->modifiers().testFlag(Qt::ShiftModifier);
            // A capital without Shift, or a small letter with it, means Caps Lock is on: "A"
            // without Shift gives true != false, so true.
            m_inferred = key->text()[0].isUpper() != shift;
        }
        update(true);
        break;
    }
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
        update(true);
        break;
    case QEvent::FocusOut:
        // On focus out, update asks whether another watched box still holds the focus.
        update(false);
        break;
    default:
        break;
    }
    return QLabel::eventFilter(watched, event);
}

void CapsLockWarning::update(bool focused)
{
    bool anyFocused = focused;
    if (!anyFocused) {
        for (const QPointer<QLineEdit> &box : std::as_const(m_boxes))
            anyFocused = anyFocused || (box && box->hasFocus());
    }
    // Asked of the desktop only while it matters: the question waits for the X server's answer,
    // which as a gate closes comes after the window's unmapping.
    setVisible(anyFocused && platform().capsLockOn().value_or(m_inferred));
}

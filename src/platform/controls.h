#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QScreen>

// Controls carry the names they always had, so that tests and the colour pass find them.
namespace Controls {

template <typename Control>
Control *placed(Control *control, const char *name, QRect geometry)
{
    control->setObjectName(QLatin1StringView(name));
    control->setGeometry(geometry);
    return control;
}

inline QLabel *label(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    return placed(new QLabel(text, parent), name, geometry);
}

// A text box that screen readers know by the text of its label.
inline QLineEdit *textBox(QWidget *parent, const char *name, const QString &accessibleName,
                          QRect geometry)
{
    QLineEdit *box = placed(new QLineEdit(parent), name, geometry);
    box->setAccessibleName(accessibleName);
    return box;
}

inline void centreOnScreen(QWidget *window)
{
    if (const QScreen *screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

// Shows a window that is already open in front of the others.
inline void bringForward(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace Controls

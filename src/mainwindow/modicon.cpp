/*
 * Gives a window the icon of a named group, and optionally gives it to the topmost widget reached
 * by following parents up from it.
 */
#include "mainwindow/modicon.h"

#include "platform/platform.h"

#include <QWidget>

namespace modIcon {

void ApplyWindowIcon(QWidget *window, const QString &iconName, bool alsoOwner)
{
    if (!window)
        return;
    const QIcon icon = iconGroup(iconName);
    if (alsoOwner) {
        QWidget *owner = window;
        while (owner->parentWidget())
            owner = owner->parentWidget();
        if (owner != window)
            owner->setWindowIcon(icon);
    }
    window->setWindowIcon(icon);
}

} // namespace modIcon

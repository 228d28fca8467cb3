/*
 * Registers an accessibility factory that presents windows of type Qt::Dialog that are not QDialog
 * as dialogs.
 */
#include "widgets/dialogaccessibility.h"

#include <QAccessibleWidget>
#include <QDialog>

namespace {

QAccessibleInterface *dialogWindow(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    // Returning nullptr leaves every other object, QDialog included, to Qt's own handling.
    if (!widget || !widget->isWindow() || widget->windowType() != Qt::Dialog
        || qobject_cast<QDialog *>(widget))
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Dialog);
}

} // namespace

void installDialogAccessibility()
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(dialogWindow);
    installed = true;
}

/*
 * A tool button with a 32-pixel icon, loaded from the program's resources by name, above its
 * caption; Enter or Return clicks it.
 */
#include "widgets/picturebutton.h"

#include "platform/pictures.h"

#include <QKeyEvent>

PictureButton::PictureButton(const QString &caption, const QString &pictureName, QWidget *parent)
    : QToolButton(parent)
{
    setText(caption);
    setAccessibleName(caption);
    setIcon(Pictures::icon(QStringLiteral(":/pictures/%1.svg").arg(pictureName), { 32 }));
    setIconSize(QSize(32, 32));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setFocusPolicy(Qt::StrongFocus);
}

void PictureButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // click() gives the press, release and clicked signals as Space would.
        click();
        return;
    }
    QToolButton::keyPressEvent(event);
}

#pragma once

#include <QToolButton>

// A command button with its 32 x 32 picture above the caption. Screen readers know it by its
// caption, and Enter presses it as Space does.
class PictureButton : public QToolButton
{
    Q_OBJECT

public:
    PictureButton(const QString &caption, const QString &pictureName, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

#pragma once

#include <QFrame>
#include <QLine>
#include <QList>
#include <QPixmap>

// A borderless holder for a picture, or for lines drawn in twips.
class PictureBox : public QFrame
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);
    void addLine(const QLine &twips);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
    QList<QLine> m_lines;
};

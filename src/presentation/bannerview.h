#pragma once

#include <QLabel>

// The banner strip of the main window. It shows the address it was told to go to; the program
// loads no web content.
class BannerView : public QLabel
{
    Q_OBJECT

public:
    explicit BannerView(QWidget *parent = nullptr);

    void navigate(const QString &address);
    QString address() const { return m_address; }

private:
    QString m_address;
};

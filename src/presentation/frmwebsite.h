#pragma once

#include <QWidget>

class QTimer;

// Which link the link opener is to open; "Website" is the homepage. Empty when none is pending.
extern QString linkTarget;

// The link opener: a window that is never shown. Its load hands the link to the desktop, and it
// closes itself a second later. Whoever opens it keeps it while it lives: a request while it is
// still there does not load it again.
class frmWebsite : public QWidget
{
    Q_OBJECT

public:
    explicit frmWebsite(QWidget *parent = nullptr);

    void load();

    QTimer *Timer1;
};

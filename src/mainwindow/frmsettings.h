#pragma once

#include "mainwindow/programsettings.h"

#include <QWidget>

class QCheckBox;
class QPushButton;
class QSpinBox;

// The Settings window: when copied passwords leave the clipboard, when the window locks itself,
// and how many backups are kept. Every box takes only values in its range; OK stores them and
// reports them, Cancel forgets what was changed.
class frmSettings : public QWidget
{
    Q_OBJECT

public:
    explicit frmSettings(const ProgramSettings &settings);

    ProgramSettings settings() const;

    QSpinBox *txtClearSeconds;
    QCheckBox *chkClearAll;
    QSpinBox *txtIdleMinutes;
    QCheckBox *chkSessionLock;
    QSpinBox *txtBackupsKept;
    QSpinBox *txtBackupDays;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

Q_SIGNALS:
    void accepted(const ProgramSettings &settings);
};

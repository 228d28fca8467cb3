#pragma once

#include "mainwindow/programsettings.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

// The Settings window: when copied passwords leave the clipboard, when the window locks itself,
// and how many backups are kept; it also says whether the open vault is sealed. Every box takes
// only values in its range, however they are set; OK stores them and reports them, Cancel forgets
// what was changed.
class frmSettings : public QWidget
{
    Q_OBJECT

public:
    frmSettings(const ProgramSettings &settings, bool vaultSealed);

    ProgramSettings settings() const;

    QSpinBox *txtClearSeconds;
    QCheckBox *chkClearAll;
    QSpinBox *txtIdleMinutes;
    QCheckBox *chkSessionLock;
    QSpinBox *txtBackupsKept;
    QSpinBox *txtBackupDays;
    QLabel *lblVaultKind;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

Q_SIGNALS:
    void accepted(const ProgramSettings &settings);
};

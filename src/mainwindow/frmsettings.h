#pragma once

#include "mainwindow/programsettings.h"

#include <QWidget>

class QCheckBox;
class QKeySequenceEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

// The Settings window: when copied passwords leave the clipboard, when the window locks itself,
// and how many backups are kept, and which sites the browser may fill without asking; it also
// says whether the open vault is sealed. Every box takes
// only values in its range, however they are set; OK stores them and reports them, Cancel forgets
// what was changed.
class frmSettings : public QWidget
{
    Q_OBJECT

public:
    // The sites allowed to fill, as the user reads them.
    // autoTypeProblem: why Auto-Type cannot work on this desktop, or empty.
    frmSettings(const ProgramSettings &settings, bool vaultSealed,
                const QStringList &allowedSites = {}, const QString &autoTypeProblem = {});

    ProgramSettings settings() const;
    // The allowed sites the user removed, counted in the list given.
    QList<int> removedSites() const;

    QSpinBox *txtClearSeconds;
    QCheckBox *chkClearAll;
    QSpinBox *txtIdleMinutes;
    QCheckBox *chkSessionLock;
    QSpinBox *txtBackupsKept;
    QSpinBox *txtBackupDays;
    QLabel *lblVaultKind;
    QKeySequenceEdit *txtAutoTypeShortcut;
    QSpinBox *txtAutoTypeDelay;
    QLabel *lblAutoType;
    QListWidget *lstAllowedSites;
    QPushButton *cmdRemoveSite;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

Q_SIGNALS:
    void accepted(const ProgramSettings &settings);

private:
    int m_allowedSites = 0;
};

#pragma once

#include <QWidget>

class CapsLockWarning;
class StrengthMeter;
class QLineEdit;
class QPushButton;

// The window that asks for the current master password once and a new one twice. It checks what
// the new one must be (the gate's rules for a new master password) and reports the two; whoever
// opened it checks the current one, writes the vault and closes it.
class frmChangePassword : public QWidget
{
    Q_OBJECT

public:
    frmChangePassword();

    QLineEdit *txtCurrent;
    QLineEdit *txtNew;
    QLineEdit *txtRetype;
    QPushButton *cmdChange;
    QPushButton *cmdCancel;
    CapsLockWarning *lblCapsLock;
    StrengthMeter *strength;

Q_SIGNALS:
    void changeRequested(const QString &current, const QString &newPassword);

private:
    void change();
};

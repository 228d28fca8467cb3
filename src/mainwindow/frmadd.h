#pragma once

#include "vault/entry.h"

#include <QWidget>

class CapsLockWarning;
class StrengthMeter;
class PictureButton;
class QLabel;
class QPushButton;
class QLineEdit;

// The entry dialog, for a new entry or a change to the one the Edit command handed over. It does
// not block the main window; the commands that open it keep it to one at a time. It only checks
// what was typed and reports it: whoever opened it commits the values and closes it.
class frmAdd : public QWidget
{
    Q_OBJECT

public:
    // A dialog for a new entry, or loaded with the values of the entry to change.
    static frmAdd *create(const Entry *editing);

    QLabel *SkinLabel1;
    QLineEdit *txtUsername;
    QLabel *SkinLabel2;
    QLineEdit *txtPassword;
    QLabel *SkinLabel3;
    QLineEdit *txtWebsite;
    PictureButton *cmdAdd;
    PictureButton *cmdDelete;
    CapsLockWarning *lblCapsLock;
    QPushButton *cmdGenerate;
    StrengthMeter *strength;

Q_SIGNALS:
    // Save was pressed with values the vault can store. The dialog stays open, with what was
    // typed, until it is closed.
    void saveRequested(const Entry &entry);

private:
    frmAdd();

    void load(const Entry *editing);
    void save();
    // Opens the generator, whose password goes into the password box.
    void openGenerator();
    // The message box for a field that cannot be saved; the dialog keeps its contents.
    void refuse(const QString &message);
};

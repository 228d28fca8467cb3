#pragma once

#include <QWidget>

struct EntryDialogValues;
class Form1;
class PictureButton;
class QLabel;
class QLineEdit;

// The entry dialog, for a new entry or a change to the one the Edit command handed over. It does
// not block the main window; the commands that open it keep it to one at a time.
class frmAdd : public QWidget
{
    Q_OBJECT

public:
    // A dialog loaded from the state it saves by, for the list of the given main window.
    static frmAdd *create(Form1 &main, EntryDialogValues &state);

    QLabel *SkinLabel1;
    QLineEdit *txtUsername;
    QLabel *SkinLabel2;
    QLineEdit *txtPassword;
    QLabel *SkinLabel3;
    QLineEdit *txtWebsite;
    PictureButton *cmdAdd;
    PictureButton *cmdDelete;

private:
    frmAdd(Form1 &main, EntryDialogValues &state);

    void load();
    void save();
    // The message box for a field that cannot be saved; the dialog keeps its contents.
    bool refuse(const QString &message);

    Form1 &m_main;
    EntryDialogValues &m_state;
};

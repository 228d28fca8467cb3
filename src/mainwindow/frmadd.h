#pragma once

#include <QWidget>

class PictureButton;
class QLabel;
class QLineEdit;

// The entry dialog, for a new entry or a change to the one the Edit command handed over. It does
// not block the main window, and there is at most one.
class frmAdd : public QWidget
{
    Q_OBJECT

public:
    // Creates, loads and shows the dialog from EntryDialogState.
    static void open();

    QLabel *SkinLabel1;
    QLineEdit *txtUsername;
    QLabel *SkinLabel2;
    QLineEdit *txtPassword;
    QLabel *SkinLabel3;
    QLineEdit *txtWebsite;
    PictureButton *cmdAdd;
    PictureButton *cmdDelete;

private:
    explicit frmAdd(QWidget *parent = nullptr);

    void load();
    void save();
    // The message box for a field that cannot be saved; the dialog keeps its contents.
    bool refuse(const QString &message);
};

#pragma once

#include "vault/passwordgenerator.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The window that makes a password for the entry dialog: characters of the kinds chosen, or a
// passphrase of words, shown in the preview as every setting changes. Use hands the preview to
// whoever opened it; Cancel closes it.
class frmGenerate : public QWidget
{
    Q_OBJECT

public:
    frmGenerate();
    ~frmGenerate() override;

    PasswordGenerator::Options options() const;

    QSpinBox *txtLength;
    QCheckBox *chkUpper;
    QCheckBox *chkLower;
    QCheckBox *chkDigits;
    QCheckBox *chkSymbols;
    QCheckBox *chkLookAlikes;
    QCheckBox *chkPassphrase;
    QSpinBox *txtWords;
    QLineEdit *txtSeparator;
    QLineEdit *txtPreview;
    QPushButton *cmdUse;
    QPushButton *cmdCancel;

Q_SIGNALS:
    void used(const QString &password);

private:
    // Draws a new preview for the settings as they stand.
    void refresh();
};

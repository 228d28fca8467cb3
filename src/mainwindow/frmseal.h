#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The window that seals the vault (or unseals a sealed one): it says in plain words what sealing
// protects against and what it does not, asks for the master password once, and reports it;
// whoever opened it checks the password, writes the vault and closes it.
class frmSeal : public QWidget
{
    Q_OBJECT

public:
    explicit frmSeal(bool sealed);

    static QString explanation(bool sealed);
    // True when the window unseals a sealed vault rather than sealing it.
    bool unseals() const { return m_unseals; }

    QLabel *lblExplanation;
    QLineEdit *txtPassword;
    QPushButton *cmdSeal;
    QPushButton *cmdCancel;

Q_SIGNALS:
    void sealRequested(const QString &password);

private:
    bool m_unseals;
};

#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The window that asks for the master password of another keeper's database being imported, and
// its key file when it has one. Whoever opened it tries them and, when they do not open the
// database, shows it again with the reason.
class frmDatabasePassword : public QWidget
{
    Q_OBJECT

public:
    explicit frmDatabasePassword(const QString &fileName);
    ~frmDatabasePassword() override;

    // Shows why the last try failed, and asks again.
    void showProblem(const QString &problem);

    QLabel *lblPassword;
    QLineEdit *txtPassword;
    QLabel *lblKeyFile;
    QLineEdit *txtKeyFile;
    QPushButton *cmdBrowse;
    QLabel *lblProblem;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

Q_SIGNALS:
    void openRequested(const QString &password, const QString &keyFile);
};

#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The window that offers to keep a login the browser saw submitted: a new entry ("Save"), or the
// new password in place of the entry's old one ("Update", offered when the vault holds the user
// name for the site with another password). Closing it is "Not Now".
class frmSaveLogin : public QWidget
{
    Q_OBJECT

public:
    enum class Answer { Save, Update, NotNow };

    frmSaveLogin(const QString &username, const QString &host, bool canUpdate);

    static QString question(const QString &username, const QString &host);

    QLabel *lblQuestion;
    QLabel *lblUpdate;
    QPushButton *cmdSave;
    QPushButton *cmdUpdate;
    QPushButton *cmdNotNow;

Q_SIGNALS:
    // Once.
    void answered(frmSaveLogin::Answer answer);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void answer(Answer answer);

    bool m_answered = false;
};

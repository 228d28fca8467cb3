#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

// The window that asks whether the browser may have a login for a page: it names the browser,
// the entry's user name and the page's host, and when several entries fit the page it lists
// their user names to choose from. Closing it is a denial that is not remembered.
class frmBrowserAccess : public QWidget
{
    Q_OBJECT

public:
    enum class Answer { AllowOnce, AlwaysAllow, Deny, Closed };

    frmBrowserAccess(const QString &browser, const QStringList &usernames, const QString &host);

    static QString question(const QString &browser, const QString &username, const QString &host);
    // The entry chosen, counted in the list given.
    int chosen() const;

    QLabel *lblQuestion;
    QListWidget *lstLogins;
    QPushButton *cmdAllowOnce;
    QPushButton *cmdAlwaysAllow;
    QPushButton *cmdDeny;

Q_SIGNALS:
    // Once, with the entry chosen.
    void answered(frmBrowserAccess::Answer answer, int entry);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void answer(Answer answer);

    bool m_answered = false;
};

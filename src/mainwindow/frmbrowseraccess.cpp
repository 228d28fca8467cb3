/*
 * Builds the prompt that asks whether a browser may have a login. Its question names the browser,
 * the user name selected in the list and the host, and it is rebuilt whenever the selection
 * changes. The three buttons and activating a list item all go through answer, while closing the
 * window any other way goes through closeEvent. m_answered makes the window emit answered once,
 * with the answer and the chosen row, or Closed when no button was used.
 */
#include "mainwindow/frmbrowseraccess.h"

#include "widgets/controls.h"
#include "widgets/windowfont.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

QString frmBrowserAccess::question(const QString &browser, const QString &username,
                                   const QString &host)
{
    return tr("%1 asks for the login of %2 at %3.").arg(browser, username, host);
}

frmBrowserAccess::frmBrowserAccess(const QString &browser, const QStringList &usernames,
                                   const QString &host)
    : QWidget(nullptr, Controls::DialogFlags)
{
    setObjectName(QStringLiteral("frmBrowserAccess"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(windowFont());
    setWindowTitle(tr("Browser Access"));

    // value(0) gives an empty user name when usernames is empty.
    lblQuestion = new QLabel(question(browser, usernames.value(0), host));
    lblQuestion->setObjectName(QStringLiteral("lblQuestion"));
    lblQuestion->setWordWrap(true);
    lstLogins = new QListWidget;
    lstLogins->setObjectName(QStringLiteral("lstLogins"));
    lstLogins->setAccessibleName(tr("Logins"));
    lstLogins->addItems(usernames);
    // With a single user name, row 0 is current even though the list is hidden, so chosen reports
    // 0.
    lstLogins->setCurrentRow(0);
    // Only a choice among several needs the list.
    lstLogins->setVisible(usernames.size() > 1);

    cmdAllowOnce = Controls::button(tr("Allow Once"), "cmdAllowOnce");
    cmdAllowOnce->setDefault(true);
    cmdAlwaysAllow = Controls::button(tr("Always Allow"), "cmdAlwaysAllow");
    cmdDeny = Controls::button(tr("Deny"), "cmdDeny");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblQuestion);
    layout->addWidget(lstLogins);
    layout->addLayout(Controls::buttonRow({ cmdAllowOnce, cmdAlwaysAllow, cmdDeny }));
    setFixedWidth(440);

    // The lambda captures copies of the arguments, so it can rebuild the question after the
    // constructor returns. A row of -1 keeps the last text.
    connect(lstLogins, &QListWidget::currentRowChanged, this,
            [this, browser, usernames, host](int row) {
                if (row >= 0)
                    lblQuestion->setText(question(browser, usernames.value(row), host));
            });
    connect(lstLogins, &QListWidget::itemActivated, this, [this] { answer(Answer::AllowOnce); });
    connect(cmdAllowOnce, &QPushButton::clicked, this, [this] { answer(Answer::AllowOnce); });
    connect(cmdAlwaysAllow, &QPushButton::clicked, this, [this] { answer(Answer::AlwaysAllow); });
    connect(cmdDeny, &QPushButton::clicked, this, [this] { answer(Answer::Deny); });
}

int frmBrowserAccess::chosen() const
{
    // A current row of -1 (none selected) is reported as 0.
    return std::max(lstLogins->currentRow(), 0);
}

void frmBrowserAccess::answer(Answer answer)
{
    // The close() below runs closeEvent, and setting the flag here keeps closeEvent from sending
    // Closed as a second answer.
    if (!m_answered) {
        m_answered = true;
        Q_EMIT answered(answer, chosen());
    }
    close();
}

void frmBrowserAccess::closeEvent(QCloseEvent *event)
{
    // Reached when the window is closed without a button, for example from the title bar. It then
    // reports Closed with the current row.
    if (!m_answered) {
        m_answered = true;
        Q_EMIT answered(Answer::Closed, chosen());
    }
    QWidget::closeEvent(event);
}

/*
 * Asks whether to keep a submitted login and reports exactly one Answer. The three buttons go
 * through answer, and closing the window any other way goes through closeEvent. Both share
 * m_answered, so whichever runs first emits and the other stays silent.
 */
#include "mainwindow/frmsavelogin.h"

#include "widgets/controls.h"
#include "widgets/windowfont.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Static, so the wording can be built without a window.
QString frmSaveLogin::question(const QString &username, const QString &host)
{
    return tr("Save the login of %1 for %2?").arg(username, host);
}

frmSaveLogin::frmSaveLogin(const QString &username, const QString &host, bool canUpdate)
    : QWidget(nullptr, Controls::DialogFlags)
{
    setObjectName(QStringLiteral("frmSaveLogin"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(windowFont());
    setWindowTitle(tr("Save Login"));

    lblQuestion = new QLabel(question(username, host));
    lblQuestion->setObjectName(QStringLiteral("lblQuestion"));
    lblQuestion->setWordWrap(true);
    lblUpdate = new QLabel(tr("The vault holds another password for %1 there. Update replaces "
                              "it; Save keeps both.")
                               .arg(username));
    lblUpdate->setObjectName(QStringLiteral("lblUpdate"));
    lblUpdate->setWordWrap(true);
    lblUpdate->setVisible(canUpdate);

    cmdSave = Controls::button(tr("Save"), "cmdSave");
    cmdUpdate = Controls::button(tr("Update"), "cmdUpdate");
    // When canUpdate is false this button is in no layout; giving it this parent keeps it owned
    // and deleted with the window.
    cmdUpdate->setParent(this);
    cmdUpdate->setVisible(canUpdate);
    cmdNotNow = Controls::button(tr("Not Now"), "cmdNotNow");
    (canUpdate ? cmdUpdate : cmdSave)->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblQuestion);
    layout->addWidget(lblUpdate);
    layout->addLayout(canUpdate ? Controls::buttonRow({ cmdSave, cmdUpdate, cmdNotNow })
                                : Controls::buttonRow({ cmdSave, cmdNotNow }));
    setFixedWidth(440);

    connect(cmdSave, &QPushButton::clicked, this, [this] { answer(Answer::Save); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { answer(Answer::Update); });
    connect(cmdNotNow, &QPushButton::clicked, this, [this] { answer(Answer::NotNow); });
}

void frmSaveLogin::answer(Answer answer)
{
    if (!m_answered) {
        // Set before close(), so the closeEvent that follows does not emit a second answer,
        // NotNow.
        m_answered = true;
        Q_EMIT answered(answer);
    }
    close();
}

void frmSaveLogin::closeEvent(QCloseEvent *event)
{
    if (!m_answered) {
        m_answered = true;
        Q_EMIT answered(Answer::NotNow);
    }
    QWidget::closeEvent(event);
}

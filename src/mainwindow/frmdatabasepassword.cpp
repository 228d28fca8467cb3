/*
 * Builds the prompt for the master password and optional key file of a database being imported. OK
 * hides any earlier problem and emits openRequested with the typed password and the trimmed
 * key-file path, but the window stays open. The opener can then call showProblem to report a
 * failure and focus the password box again, or close the window. The destructor wipes a copy of
 * the typed password and clears the box.
 */
#include "mainwindow/frmdatabasepassword.h"

#include "platform/platform.h"
#include "vault/wipe.h"
#include "widgets/controls.h"
#include "widgets/windowfont.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

frmDatabasePassword::frmDatabasePassword(const QString &fileName)
    : QWidget(nullptr, Controls::DialogFlags)
{
    setObjectName(QStringLiteral("frmDatabasePassword"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(windowFont());
    setWindowTitle(tr("Database Password"));

    lblPassword = new QLabel(tr("Master password of \"%1\":").arg(fileName));
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    lblPassword->setWordWrap(true);
    txtPassword = new QLineEdit;
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setAccessibleName(tr("Master password"));
    lblPassword->setBuddy(txtPassword);
    lblKeyFile = new QLabel(tr("Key file (only if the database has one):"));
    lblKeyFile->setObjectName(QStringLiteral("lblKeyFile"));
    txtKeyFile = new QLineEdit;
    txtKeyFile->setObjectName(QStringLiteral("txtKeyFile"));
    txtKeyFile->setAccessibleName(tr("Key file"));
    lblKeyFile->setBuddy(txtKeyFile);
    cmdBrowse = Controls::button(tr("Browse..."), "cmdBrowse");
    lblProblem = new QLabel;
    lblProblem->setObjectName(QStringLiteral("lblProblem"));
    lblProblem->setWordWrap(true);
    lblProblem->setVisible(false);
    cmdOK = Controls::button(tr("OK"), "cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = Controls::button(tr("Cancel"), "cmdCancel");

    auto *keyRow = new QHBoxLayout;
    keyRow->addWidget(txtKeyFile, 1);
    keyRow->addWidget(cmdBrowse);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPassword);
    layout->addWidget(txtPassword);
    layout->addWidget(lblKeyFile);
    layout->addLayout(keyRow);
    layout->addWidget(lblProblem);
    layout->addLayout(Controls::buttonRow({ cmdOK, cmdCancel }));
    setFixedWidth(440);

    // Browse fills the key-file box only when a path was chosen, so cancelling the picker keeps
    // whatever was typed.
    connect(cmdBrowse, &QPushButton::clicked, this, [this] {
        const ChosenFile chosen = platform().chooseFile(
            this, { tr("Key File"), { tr("Key files (*.keyx *.key)"), tr("All files (*)") } });
        if (!chosen.path.isEmpty())
            txtKeyFile->setText(chosen.path);
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        lblProblem->setVisible(false);
        // The password is passed exactly as typed, while the key-file path has its surrounding
        // spaces trimmed.
        Q_EMIT openRequested(txtPassword->text(), txtKeyFile->text().trimmed());
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    // Escape cancels, as the Cancel button does.
    connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, this,
            &QWidget::close);
}

// Copies the typed text, wipes that copy and then clears the box before the widgets go.
frmDatabasePassword::~frmDatabasePassword()
{
    QString typed = txtPassword->text();
    wipe(typed);
    txtPassword->clear();
}

void frmDatabasePassword::showProblem(const QString &problem)
{
    lblProblem->setText(problem);
    lblProblem->setVisible(true);
    // Selecting the whole password lets the next keystrokes replace the attempt that failed.
    txtPassword->selectAll();
    txtPassword->setFocus();
}

/*
 * Builds a form with three masked password boxes, a strength meter under the new password, and a
 * caps-lock warning that watches all three boxes. Change, or Enter in the retype box, runs change.
 * change checks the new password and emits changeRequested with the current and new passwords. It
 * neither checks the current password nor closes the window.
 */
#include "mainwindow/frmchangepassword.h"

#include "mainwindow/strengthmeter.h"

#include "platform/platform.h"
#include "vault/vaulttext.h"
#include "widgets/capslockwarning.h"
#include "widgets/controls.h"
#include "widgets/windowfont.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Adds a masked line edit with a buddy caption to the form. The accessible name is the caption
// without colons, so "Current password:" becomes "Current password".
QLineEdit *passwordBox(QFormLayout *form, const char *name, const QString &label)
{
    auto *box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    box->setEchoMode(QLineEdit::Password);
    auto *caption = new QLabel(label);
    caption->setBuddy(box);
    box->setAccessibleName(QString(label).remove(u':'));
    form->addRow(caption, box);
    return box;
}

} // namespace

frmChangePassword::frmChangePassword()
    : QWidget(nullptr, Controls::DialogFlags)
{
    setObjectName(QStringLiteral("frmChangePassword"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(windowFont());
    setWindowTitle(tr("Change Master Password"));

    auto *form = new QFormLayout;
    txtCurrent = passwordBox(form, "txtCurrent", tr("Current password:"));
    txtNew = passwordBox(form, "txtNew", tr("New password:"));
    txtRetype = passwordBox(form, "txtRetype", tr("Retype new password:"));
    // Under the new password's box.
    strength = new StrengthMeter(txtNew);
    // Rows 0 and 1 hold the current and new password boxes, so inserting at 2 puts the meter
    // between the new box and the retype box.
    form->insertRow(2, QString(), strength);
    lblCapsLock = new CapsLockWarning;
    for (QLineEdit *box : { txtCurrent, txtNew, txtRetype })
        lblCapsLock->watch(box);
    form->addRow(QString(), lblCapsLock);
    cmdChange = Controls::button(tr("Change"), "cmdChange");
    cmdChange->setDefault(true);
    cmdCancel = Controls::button(tr("Cancel"), "cmdCancel");
    auto *buttons = Controls::buttonRow({ cmdChange, cmdCancel });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(cmdChange, &QPushButton::clicked, this, &frmChangePassword::change);
    connect(txtRetype, &QLineEdit::returnPressed, this, &frmChangePassword::change);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

void frmChangePassword::change()
{
    const QString fresh = txtNew->text();
    // As the gate's create mode: the length first, then the match, then the rest of the rules.
    const QString problem
        = fresh.size() >= VaultText::MinimumMasterPassword && txtRetype->text() != fresh
        ? tr("Your passwords did not match.  Please try again.")
        : VaultText::masterPasswordProblem(fresh);
    // An empty problem means the new password passed. Otherwise the message is shown and the
    // window stays open for another try.
    if (!problem.isEmpty()) {
        MsgBox(this, problem);
        return;
    }
    Q_EMIT changeRequested(txtCurrent->text(), fresh);
}

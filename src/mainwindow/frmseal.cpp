/*
 * Shows the seal or unseal prompt and hands the typed master password to its opener through
 * sealRequested. The sealed flag given at construction picks the explanation, title and button
 * text, and is kept for unseals(). A request does not close the window, which stays open until the
 * opener closes it; only Cancel closes it from here.
 */
#include "mainwindow/frmseal.h"

#include "widgets/controls.h"
#include "widgets/windowfont.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Static and chosen by the flag alone: the sealed text explains unsealing, the other explains
// sealing.
QString frmSeal::explanation(bool sealed)
{
    if (sealed)
        return tr(
            "Your vault is sealed: encrypted with your master password.\n\n"
            "Unsealing writes it back as the older kind of file, which is only scrambled. Anyone "
            "who gets a copy of that file (a backup, a synced folder, a lost laptop) can read "
            "every entry and the master password without knowing it. Unseal only if you need to "
            "open the vault with an older program.");
    return tr(
        "Your vault is scrambled, not encrypted: anyone who gets a copy of data.enc (a backup, a "
        "synced folder, a lost laptop) can read every entry and your master password without "
        "knowing it.\n\n"
        "Sealing encrypts the file with your master password, so that such a copy is of no use "
        "without it. It does not protect you from someone who learns your master password, or "
        "who can run programs as you while Corvelle is open.\n\n"
        "Older programs that read data.enc cannot open a sealed vault; you can unseal it again "
        "here at any time.");
}

frmSeal::frmSeal(bool sealed)
    : QWidget(nullptr, Controls::DialogFlags)
    , m_unseals(sealed)
{
    setObjectName(QStringLiteral("frmSeal"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(windowFont());
    setWindowTitle(sealed ? tr("Unseal Vault") : tr("Seal Vault"));

    lblExplanation = new QLabel(explanation(sealed));
    lblExplanation->setObjectName(QStringLiteral("lblExplanation"));
    lblExplanation->setWordWrap(true);
    txtPassword = new QLineEdit;
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setAccessibleName(tr("Master password"));
    auto *caption = new QLabel(tr("Master password:"));
    caption->setBuddy(txtPassword);
    auto *form = new QFormLayout;
    form->addRow(caption, txtPassword);

    cmdSeal = Controls::button(sealed ? tr("Unseal") : tr("Seal"), "cmdSeal");
    cmdSeal->setDefault(true);
    cmdCancel = Controls::button(tr("Cancel"), "cmdCancel");
    auto *buttons = Controls::buttonRow({ cmdSeal, cmdCancel });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblExplanation);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setFixedWidth(480);

    // One lambda serves both the button and Enter in the field, so each emits the field's current
    // text unchecked, even when it is empty.
    const auto request = [this] { Q_EMIT sealRequested(txtPassword->text()); };
    connect(cmdSeal, &QPushButton::clicked, this, request);
    connect(txtPassword, &QLineEdit::returnPressed, this, request);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

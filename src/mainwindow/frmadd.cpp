/*
 * Builds the entry dialog at fixed twips positions and reports valid values through saveRequested.
 * create constructs it and calls load, which fills the boxes from the entry being changed or
 * leaves them empty for a new one, then applies the skin when branding enables it. save checks the
 * typed values and emits only when every check passes; saving never closes the dialog. Generate
 * opens a separate generator window whose chosen password lands in the password box.
 */
#include "mainwindow/frmadd.h"

#include "mainwindow/frmgenerate.h"
#include "mainwindow/strengthmeter.h"

#include "platform/platform.h"
#include "presentation/branding.h"
#include "presentation/modskin.h"
#include "vault/vaulttext.h"
#include "widgets/capslockwarning.h"
#include "widgets/controls.h"
#include "widgets/picturebutton.h"
#include "widgets/twips.h"
#include "widgets/windowfont.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    // Labels take windowFont(true), while the dialog and its boxes take windowFont() from the
    // constructor.
    QLabel *label = Controls::label(parent, name, text, geometry);
    label->setFont(windowFont(true));
    return label;
}

// The lines of the password's strength, under the buttons.
constexpr int StrengthTwips = 600;

} // namespace

frmAdd::frmAdd()
    : QWidget(nullptr, Controls::DialogFlags)
{
    setObjectName(QStringLiteral("frmAdd"));
    // Closing the window, as Cancel does, also deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(windowFont());
    // Taller than the dialog always was by the strength's lines under the buttons.
    setFixedSize(Twips::toPixels(4680), Twips::toPixels(2610 + StrengthTwips));

    SkinLabel1 = makeLabel(this, "SkinLabel1", tr("Username:"), Twips::rect(120, 120, 1155, 255));
    txtUsername
        = Controls::textBox(this, "txtUsername", tr("Username"), Twips::rect(1320, 60, 3255, 315));
    SkinLabel2 = makeLabel(this, "SkinLabel2", tr("Password:"), Twips::rect(120, 540, 1155, 255));
    txtPassword
        = Controls::textBox(this, "txtPassword", tr("Password"), Twips::rect(1320, 480, 3255, 315));
    SkinLabel3 = makeLabel(this, "SkinLabel3", tr("Website:"), Twips::rect(120, 960, 1155, 255));
    txtWebsite
        = Controls::textBox(this, "txtWebsite", tr("Website"), Twips::rect(1320, 900, 3255, 315));
    // Each label is fitted together with the box beside it, and setBuddy below ties each label to
    // that box.
    Controls::fitLabels(
        { { SkinLabel1, txtUsername }, { SkinLabel2, txtPassword }, { SkinLabel3, txtWebsite } });
    SkinLabel1->setBuddy(txtUsername);
    SkinLabel2->setBuddy(txtPassword);
    SkinLabel3->setBuddy(txtWebsite);

    cmdAdd = Controls::placed(new PictureButton(tr("Save"), QStringLiteral("save"), this), "cmdAdd",
                              Twips::rect(120, 1500, 1155, 1035));
    cmdDelete = Controls::placed(new PictureButton(tr("Cancel"), QStringLiteral("cancel"), this),
                                 "cmdDelete", Twips::rect(3420, 1500, 1155, 1035));
    // Between the buttons, under the boxes.
    lblCapsLock = new CapsLockWarning(this);
    lblCapsLock->setGeometry(Twips::rect(1320, 1500, 2055, 255));
    lblCapsLock->watch(txtPassword);
    // Under the password box, between the buttons: the box and the buttons keep their places.
    cmdGenerate = Controls::placed(new QPushButton(tr("Generate"), this), "cmdGenerate",
                                   Twips::rect(1320, 1800, 2055, 375));
    cmdGenerate->setAutoDefault(false);
    cmdGenerate->setAccessibleName(tr("Generate"));
    connect(cmdGenerate, &QPushButton::clicked, this, &frmAdd::openGenerator);
    strength = new StrengthMeter(txtPassword, this);
    strength->setGeometry(Twips::rect(120, 2610, 4455, StrengthTwips - 60));
    // The lambda reads the boxes each time the meter asks, so the password is weighed against the
    // username and website as they stand at that moment.
    strength->setUserWords([this] {
        return QStringList { txtUsername->text(), txtWebsite->text() };
    });

    // Tab runs Cancel, Save, Username, Password, Generate, Website.
    QWidget::setTabOrder(cmdDelete, cmdAdd);
    QWidget::setTabOrder(cmdAdd, txtUsername);
    QWidget::setTabOrder(txtUsername, txtPassword);
    QWidget::setTabOrder(txtPassword, cmdGenerate);
    QWidget::setTabOrder(cmdGenerate, txtWebsite);

    connect(cmdAdd, &PictureButton::clicked, this, &frmAdd::save);
    // Return in the website box, the last field, saves just as the Save button does.
    connect(txtWebsite, &QLineEdit::returnPressed, this, &frmAdd::save);
    // Cancel only closes, which deletes the dialog; nothing is emitted.
    connect(cmdDelete, &PictureButton::clicked, this, &QWidget::close);
}

frmAdd *frmAdd::create(const Entry *editing)
{
    // The constructor is private, so every dialog is made here and loaded before it is handed out.
    auto *dialog = new frmAdd;
    dialog->load(editing);
    return dialog;
}

void frmAdd::load(const Entry *editing)
{
    // With no entry the boxes keep the empty text they were made with.
    if (!editing) {
        setWindowTitle(tr("Add an entry"));
    } else {
        setWindowTitle(tr("Edit an entry"));
        txtUsername->setText(editing->username);
        txtPassword->setText(editing->password);
        txtWebsite->setText(editing->location);
    }
    // Skinning comes last, after every control and text is in place.
    if (Branding.skinsEnabled)
        modSkin::SkinWindow(this);
}

void frmAdd::refuse(const QString &message)
{
    MsgBox(this, message, tr("Error"));
}

void frmAdd::save()
{
    // Built from the boxes' text at the moment Save or Return is pressed.
    const Entry entry { txtUsername->text(), txtPassword->text(), txtWebsite->text() };
    // Checks run in order and stop at the first failure: username, then password, then whatever
    // VaultText::entryProblem reports. Only emptiness is checked here, so a username of spaces
    // passes this first step.
    if (entry.username.isEmpty()) {
        refuse(tr("You must enter a username"));
        return;
    }
    if (entry.password.isEmpty()) {
        refuse(tr("You must enter a password"));
        return;
    }
    if (const QString problem = VaultText::entryProblem(entry); !problem.isEmpty()) {
        refuse(problem);
        return;
    }

    // Reached only after all three checks pass.
    Q_EMIT saveRequested(entry);
}

void frmAdd::openGenerator()
{
    // Each press opens a new generator window.
    auto *generator = new frmGenerate;
    // With the dialog as context, this connection goes away if the dialog is destroyed first.
    connect(generator, &frmGenerate::used, this, [this](const QString &password) {
        txtPassword->setText(password);
        txtPassword->setFocus();
    });
    // It goes with the dialog.
    connect(this, &QObject::destroyed, generator, &QWidget::close);
    Controls::centreOver(generator, this);
    generator->show();
}

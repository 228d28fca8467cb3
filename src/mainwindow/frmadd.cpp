#include "mainwindow/frmadd.h"

#include "mainwindow/entrycommands.h"
#include "mainwindow/entrylistmodel.h"
#include "mainwindow/form1.h"
#include "mainwindow/savevault.h"
#include "platform/platform.h"
#include "presentation/branding.h"
#include "presentation/modskin.h"
#include "vault/vaulttext.h"
#include "widgets/controls.h"
#include "widgets/picturebutton.h"
#include "widgets/twips.h"
#include "widgets/windowfont.h"

#include <QLabel>
#include <QLineEdit>

namespace {

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    QLabel *label = Controls::label(parent, name, text, geometry);
    label->setFont(windowFont(true));
    return label;
}

} // namespace

frmAdd::frmAdd(Form1 &main, EntryDialogValues &state)
    : QWidget(nullptr, Controls::DialogFlags)
    , m_main(main)
    , m_state(state)
{
    setObjectName(QStringLiteral("frmAdd"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(windowFont());
    setFixedSize(Twips::toPixels(4680), Twips::toPixels(2610));

    SkinLabel1 = makeLabel(this, "SkinLabel1", QStringLiteral("Username:"),
                           Twips::rect(120, 120, 1155, 255));
    txtUsername = Controls::textBox(this, "txtUsername", QStringLiteral("Username"),
                                    Twips::rect(1320, 60, 3255, 315));
    SkinLabel2 = makeLabel(this, "SkinLabel2", QStringLiteral("Password:"),
                           Twips::rect(120, 540, 1155, 255));
    txtPassword = Controls::textBox(this, "txtPassword", QStringLiteral("Password"),
                                    Twips::rect(1320, 480, 3255, 315));
    SkinLabel3 = makeLabel(this, "SkinLabel3", QStringLiteral("Website:"),
                           Twips::rect(120, 960, 1155, 255));
    txtWebsite = Controls::textBox(this, "txtWebsite", QStringLiteral("Website"),
                                   Twips::rect(1320, 900, 3255, 315));
    SkinLabel1->setBuddy(txtUsername);
    SkinLabel2->setBuddy(txtPassword);
    SkinLabel3->setBuddy(txtWebsite);

    cmdAdd
        = Controls::placed(new PictureButton(QStringLiteral("Save"), QStringLiteral("save"), this),
                           "cmdAdd", Twips::rect(120, 1500, 1155, 1035));
    cmdDelete = Controls::placed(
        new PictureButton(QStringLiteral("Cancel"), QStringLiteral("cancel"), this), "cmdDelete",
        Twips::rect(3420, 1500, 1155, 1035));

    QWidget::setTabOrder(cmdDelete, cmdAdd);
    QWidget::setTabOrder(cmdAdd, txtUsername);
    QWidget::setTabOrder(txtUsername, txtPassword);
    QWidget::setTabOrder(txtPassword, txtWebsite);

    connect(cmdAdd, &PictureButton::clicked, this, &frmAdd::save);
    connect(txtWebsite, &QLineEdit::returnPressed, this, &frmAdd::save);
    connect(cmdDelete, &PictureButton::clicked, this, &QWidget::close);
}

frmAdd *frmAdd::create(Form1 &main, EntryDialogValues &state)
{
    auto *dialog = new frmAdd(main, state);
    dialog->load();
    return dialog;
}

void frmAdd::load()
{
    if (m_state.isAdd()) {
        setWindowTitle(QStringLiteral("Add an entry"));
    } else {
        setWindowTitle(QStringLiteral("Edit an entry"));
        txtUsername->setText(m_state.username);
        txtPassword->setText(m_state.password);
        txtWebsite->setText(m_state.location);
    }
    if (Branding.skinsEnabled)
        modSkin::SkinWindow(this);
}

bool frmAdd::refuse(const QString &message)
{
    MsgBox(this, message, QStringLiteral("Error"));
    return false;
}

void frmAdd::save()
{
    const Entry entry { txtUsername->text(), txtPassword->text(), txtWebsite->text() };
    if (entry.username.isEmpty()) {
        refuse(QStringLiteral("You must enter a username"));
        return;
    }
    if (entry.password.isEmpty()) {
        refuse(QStringLiteral("You must enter a password"));
        return;
    }
    if (const QString problem = VaultText::entryProblem(entry); !problem.isEmpty()) {
        refuse(problem);
        return;
    }

    EntryListModel *model = m_main.entryModel();
    const int editedRow = m_state.isAdd() ? -1 : model->rowOf(m_state.rowId);
    modGlobals::SaveOutcome outcome;
    if (editedRow >= 0) {
        const Entry before = model->entryAt(editedRow);
        const int row = model->setEntry(editedRow, entry);
        outcome = modGlobals::SaveVault(m_main);
        if (outcome == modGlobals::SaveOutcome::NotSaved) {
            // Back to what the file holds; the dialog keeps what was typed.
            model->removeEntry(row);
            model->insertEntry(editedRow, before, m_state.rowId);
        }
    } else {
        // Also an edited row that has gone meanwhile: what was typed is kept as a new entry.
        const int row = model->addEntry(entry);
        outcome = modGlobals::SaveVault(m_main);
        if (outcome == modGlobals::SaveOutcome::NotSaved)
            model->removeEntry(row);
    }
    // After a reload the list shows the other version; the dialog keeps what was typed, to be
    // saved onto that version with another click.
    if (outcome == modGlobals::SaveOutcome::Reloaded)
        m_state.followReloadedList(*model);
    if (outcome != modGlobals::SaveOutcome::Saved)
        return;
    m_main.SetStatus(QStringLiteral("Added new entry.  Data saved."));
    close();
}

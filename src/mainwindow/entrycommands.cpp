#include "mainwindow/entrycommands.h"

#include "mainwindow/entrylistview.h"
#include "mainwindow/form1.h"
#include "mainwindow/frmadd.h"
#include "mainwindow/savevault.h"
#include "platform/platform.h"
#include "platform/weblinks.h"
#include "widgets/controls.h"
#include "widgets/picturebutton.h"

#include <array>

void EntryDialogValues::followReloadedList(const EntryListModel &model)
{
    if (isAdd())
        return;
    row = model.rowOfEntry({ username, password, location, {} });
    rowId = row >= 0 ? model.idAt(row) : 0;
}

EntryCommands::EntryCommands(Form1 &main)
    : m_main(main)
{ }

int EntryCommands::selectedRowOr(const QString &message)
{
    const int row = m_main.lstPass->selectedRow();
    if (row < 0)
        m_main.SetStatus(message);
    return row;
}

void EntryCommands::openDialog()
{
    if (m_dialog) {
        Controls::bringForward(m_dialog);
        m_main.SetStatus(QStringLiteral("An entry is already open: save or cancel it first."));
        return;
    }
    Controls::showOnce(m_dialog, [this] { return frmAdd::create(m_main, EntryDialogState); });
    m_dialog->cmdDelete->setFocus();
}

frmAdd *EntryCommands::entryDialog() const
{
    return m_dialog;
}

void EntryCommands::closeEntryDialog()
{
    if (m_dialog)
        m_dialog->close();
}

void EntryCommands::Add()
{
    if (!m_dialog)
        EntryDialogState.mode = QStringLiteral("Add");
    openDialog();
}

void EntryCommands::Edit()
{
    const int row = selectedRowOr(QStringLiteral("You must first select an entry to edit."));
    if (row < 0)
        return;
    if (!m_dialog) {
        const EntryListModel *model = m_main.entryModel();
        const Entry &entry = model->entryAt(row);
        EntryDialogState.username = entry.username;
        EntryDialogState.password = entry.password;
        EntryDialogState.location = entry.location;
        EntryDialogState.row = row;
        EntryDialogState.rowId = model->idAt(row);
        EntryDialogState.mode = QStringLiteral("Edit");
    }
    openDialog();
}

void EntryCommands::Delete()
{
    int row = selectedRowOr(QStringLiteral("You must first select an entry to delete."));
    if (row < 0)
        return;
    EntryListModel *model = m_main.entryModel();
    EntryListModel::RowId id = model->idAt(row);
    if (m_dialog && !EntryDialogState.isAdd() && EntryDialogState.rowId == id) {
        m_main.SetStatus(QStringLiteral(
            "This entry is open for editing: save or cancel it before deleting it."));
        return;
    }

    const Entry entry = model->entryAt(row);
    const auto answer
        = MsgBox(&m_main, DeleteConfirmationText(entry), QStringLiteral("Confirm Delete"),
                 QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    if (answer != QMessageBox::Ok) {
        m_main.SetStatus(QStringLiteral("Entry not deleted, cancelled by user"));
        return;
    }
    model->removeEntry(row);
    modGlobals::SaveOutcome outcome = modGlobals::SaveVault(m_main);
    // The other version is shown now: the deletion is made there too when the entry is in it.
    while (outcome == modGlobals::SaveOutcome::Reloaded) {
        if (m_dialog)
            EntryDialogState.followReloadedList(*model);
        row = model->rowOfEntry(entry);
        if (row < 0) {
            m_main.SetStatus(QStringLiteral("The entry is not in the version on disk; nothing "
                                            "was deleted."));
            return;
        }
        id = model->idAt(row);
        model->removeEntry(row);
        outcome = modGlobals::SaveVault(m_main);
    }
    if (outcome == modGlobals::SaveOutcome::NotSaved) {
        model->insertEntry(row, entry, id);
        m_main.lstPass->setRowSelected(row, true);
        return;
    }
    m_main.SetStatus(QStringLiteral("Entry deleted successfully, data saved."));
}

void EntryCommands::Copy(int field)
{
    static const std::array<QString, 3> copied
        = { QStringLiteral("Copied Username "), QStringLiteral("Copied Password "),
            QStringLiteral("Copied Location ") };
    platform().clearClipboard();
    const int row = selectedRowOr(QStringLiteral("You must first select a row to copy from."));
    if (row < 0 || field < 0 || field >= int(copied.size()))
        return;
    const QString value = EntryListModel::cell(m_main.entryModel()->entryAt(row), field);
    platform().setClipboardText(value, field == EntryListModel::PasswordColumn);
    m_main.SetStatus(copied[field] + value);
}

void EntryCommands::GoTo()
{
    const int row = selectedRowOr(QStringLiteral("You must first select an entry to go to."));
    if (row < 0)
        return;
    m_main.SetStatus(QStringLiteral("Opening Location..."));
    const QString target = GoToTarget(m_main.entryModel()->entryAt(row).location);
    if (const QString failure = platform().openLocation(target); !failure.isEmpty())
        m_main.SetStatus(failure);
}

QString EntryCommands::GoToTarget(const QString &location)
{
    static const std::array<QLatin1StringView, 6> webMarks = {
        QLatin1StringView(".edu"), QLatin1StringView("biz"),  QLatin1StringView("org"),
        QLatin1StringView(".net"), QLatin1StringView(".com"), QLatin1StringView("www"),
    };
    const bool looksLikeWeb = std::any_of(webMarks.begin(), webMarks.end(), [&](auto mark) {
        return location.contains(mark, Qt::CaseInsensitive);
    });
    return looksLikeWeb && !hasWebScheme(location) ? QStringLiteral("http://") + location
                                                   : location;
}

QString EntryCommands::DeleteConfirmationText(const Entry &entry)
{
    return QStringLiteral("Are you sure you want to delete the following information?\r\n\r\n"
                          "Username: ")
        + entry.username + QStringLiteral("\r\nPassword: ") + entry.password
        + QStringLiteral("\r\nUsed At: ") + entry.location;
}

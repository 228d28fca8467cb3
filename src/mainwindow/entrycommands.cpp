#include "mainwindow/entrycommands.h"

#include "mainwindow/entrylistview.h"
#include "mainwindow/frmadd.h"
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

EntryCommands::EntryCommands(Context context)
    : m_context(std::move(context))
{ }

int EntryCommands::selectedRowOr(const QString &message)
{
    const int row = m_context.list.selectedRow();
    if (row < 0)
        m_context.setStatus(message);
    return row;
}

void EntryCommands::openDialog()
{
    if (m_dialog) {
        Controls::bringForward(m_dialog);
        m_context.setStatus(QStringLiteral("An entry is already open: save or cancel it first."));
        return;
    }
    Controls::showOnce(m_dialog, [this] {
        const Entry values {
            EntryDialogState.username, EntryDialogState.password, EntryDialogState.location, {}
        };
        frmAdd *dialog = frmAdd::create(EntryDialogState.isAdd() ? nullptr : &values);
        QObject::connect(dialog, &frmAdd::saveRequested, dialog,
                         [this](const Entry &entry) { saveFromDialog(entry); });
        return dialog;
    });
    m_dialog->cmdDelete->setFocus();
}

modGlobals::SaveOutcome EntryCommands::commit(EntryChange &change)
{
    return modGlobals::SaveVault(m_context.vault, change, m_context.window, m_context.setStatus);
}

void EntryCommands::saveFromDialog(const Entry &entry)
{
    const EntryListModel &model = m_context.model;
    const int editedRow = EntryDialogState.isAdd() ? -1 : model.rowOf(EntryDialogState.rowId);
    // An edited row that has gone meanwhile: what was typed is kept as a new entry.
    EntryChange change = editedRow >= 0
        ? EntryChange::edit(editedRow, entry, model.placeFor(entry, editedRow))
        : EntryChange::add(entry, model.placeFor(entry));
    const modGlobals::SaveOutcome outcome = commit(change);
    // After a reload the list shows the other version; the dialog keeps what was typed, to be
    // saved onto that version with another click. When nothing was saved it keeps it too.
    if (outcome == modGlobals::SaveOutcome::Reloaded)
        EntryDialogState.followReloadedList(model);
    if (outcome != modGlobals::SaveOutcome::Saved)
        return;
    m_context.setStatus(
        modGlobals::SavedStatus(m_context.vault, QStringLiteral("Added new entry.  Data saved.")));
    m_dialog->close();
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
        const EntryListModel &model = m_context.model;
        const Entry &entry = model.entryAt(row);
        EntryDialogState.username = entry.username;
        EntryDialogState.password = entry.password;
        EntryDialogState.location = entry.location;
        EntryDialogState.row = row;
        EntryDialogState.rowId = model.idAt(row);
        EntryDialogState.mode = QStringLiteral("Edit");
    }
    openDialog();
}

void EntryCommands::Delete()
{
    int row = selectedRowOr(QStringLiteral("You must first select an entry to delete."));
    if (row < 0)
        return;
    const EntryListModel &model = m_context.model;
    if (m_dialog && !EntryDialogState.isAdd() && EntryDialogState.rowId == model.idAt(row)) {
        m_context.setStatus(QStringLiteral(
            "This entry is open for editing: save or cancel it before deleting it."));
        return;
    }

    const Entry entry = model.entryAt(row);
    const auto answer
        = MsgBox(&m_context.window, DeleteConfirmationText(entry), QStringLiteral("Confirm Delete"),
                 QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    if (answer != QMessageBox::Ok) {
        m_context.setStatus(QStringLiteral("Entry not deleted, cancelled by user"));
        return;
    }
    EntryChange change = EntryChange::remove(row);
    modGlobals::SaveOutcome outcome = commit(change);
    // The other version is shown now: the deletion is made there too when the entry is in it.
    while (outcome == modGlobals::SaveOutcome::Reloaded) {
        if (m_dialog)
            EntryDialogState.followReloadedList(model);
        row = model.rowOfEntry(entry);
        if (row < 0) {
            m_context.setStatus(QStringLiteral("The entry is not in the version on disk; nothing "
                                               "was deleted."));
            return;
        }
        change = EntryChange::remove(row);
        outcome = commit(change);
    }
    if (outcome == modGlobals::SaveOutcome::NotSaved) {
        m_context.list.setRowSelected(row, true);
        return;
    }
    m_context.setStatus(modGlobals::SavedStatus(
        m_context.vault, QStringLiteral("Entry deleted successfully, data saved.")));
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
    const QString value = EntryListModel::cell(m_context.model.entryAt(row), field);
    platform().setClipboardText(value, field == EntryListModel::PasswordColumn);
    m_context.setStatus(copied[field] + value);
}

void EntryCommands::GoTo()
{
    const int row = selectedRowOr(QStringLiteral("You must first select an entry to go to."));
    if (row < 0)
        return;
    m_context.setStatus(QStringLiteral("Opening Location..."));
    const QString target = GoToTarget(m_context.model.entryAt(row).location);
    if (const QString failure = platform().openLocation(target); !failure.isEmpty())
        m_context.setStatus(failure);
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

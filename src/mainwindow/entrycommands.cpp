#include "entrycommands.h"

#include "controls.h"
#include "entrylistview.h"
#include "form1.h"
#include "forms.h"
#include "frmadd.h"
#include "modglobals.h"
#include "platform.h"

#include <array>

EntryDialogValues EntryDialogState;

namespace EntryCommands {

namespace {

const QString DialogAlreadyOpen
    = QStringLiteral("An entry is already open: save or cancel it first.");

// The first selected row from the top of the list as shown; -1 after posting the command's own
// message when there is none.
int selectedRowOr(const QString &message)
{
    const int row = Forms::main->lstPass->selectedRow();
    if (row < 0)
        Forms::main->SetStatus(message);
    return row;
}

void openDialog()
{
    if (Forms::entryDialog) {
        Controls::bringForward(Forms::entryDialog);
        Forms::main->SetStatus(DialogAlreadyOpen);
        return;
    }
    frmAdd::open();
}

} // namespace

void Add()
{
    if (!Forms::entryDialog)
        EntryDialogState.mode = QStringLiteral("Add");
    openDialog();
}

void Edit()
{
    const int row = selectedRowOr(QStringLiteral("You must first select an entry to edit."));
    if (row < 0)
        return;
    if (!Forms::entryDialog) {
        const EntryListModel *model = Forms::main->entryModel();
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

void Delete()
{
    const int row = selectedRowOr(QStringLiteral("You must first select an entry to delete."));
    if (row < 0)
        return;
    EntryListModel *model = Forms::main->entryModel();
    const EntryListModel::RowId id = model->idAt(row);
    if (Forms::entryDialog && !EntryDialogState.isAdd() && EntryDialogState.rowId == id) {
        Forms::main->SetStatus(QStringLiteral(
            "This entry is open for editing: save or cancel it before deleting it."));
        return;
    }

    const Entry entry = model->entryAt(row);
    const auto answer
        = MsgBox(Forms::main, DeleteConfirmationText(entry), QStringLiteral("Confirm Delete"),
                 QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    if (answer != QMessageBox::Ok) {
        Forms::main->SetStatus(QStringLiteral("Entry not deleted, cancelled by user"));
        return;
    }
    model->removeEntry(row);
    if (!modGlobals::SaveVault()) {
        model->insertEntry(row, entry, id);
        Forms::main->lstPass->setRowSelected(row, true);
        return;
    }
    Forms::main->SetStatus(QStringLiteral("Entry deleted successfully, data saved."));
}

void Copy(int field)
{
    static const std::array<QString, 3> copied
        = { QStringLiteral("Copied Username "), QStringLiteral("Copied Password "),
            QStringLiteral("Copied Location ") };
    platform().clearClipboard();
    const int row = selectedRowOr(QStringLiteral("You must first select a row to copy from."));
    if (row < 0 || field < 0 || field >= int(copied.size()))
        return;
    const QString value = EntryListModel::cell(Forms::main->entryModel()->entryAt(row), field);
    platform().setClipboardText(value, field == EntryListModel::PasswordColumn);
    Forms::main->SetStatus(copied[field] + value);
}

void GoTo()
{
    const int row = selectedRowOr(QStringLiteral("You must first select an entry to go to."));
    if (row < 0)
        return;
    Forms::main->SetStatus(QStringLiteral("Opening Location..."));
    const QString target = GoToTarget(Forms::main->entryModel()->entryAt(row).location);
    if (!platform().openLocation(target))
        Forms::main->SetStatus(QStringLiteral("Could not open the location: the desktop's opener "
                                              "(xdg-open) could not be started."));
}

QString GoToTarget(const QString &location)
{
    static const std::array<QLatin1StringView, 6> webMarks = {
        QLatin1StringView(".edu"), QLatin1StringView("biz"),  QLatin1StringView("org"),
        QLatin1StringView(".net"), QLatin1StringView(".com"), QLatin1StringView("www"),
    };
    const bool looksLikeWeb = std::any_of(webMarks.begin(), webMarks.end(), [&](auto mark) {
        return location.contains(mark, Qt::CaseInsensitive);
    });
    const bool hasScheme = location.contains(QLatin1StringView("https://"), Qt::CaseInsensitive)
        || location.contains(QLatin1StringView("http://"), Qt::CaseInsensitive);
    return looksLikeWeb && !hasScheme ? QStringLiteral("http://") + location : location;
}

QString DeleteConfirmationText(const Entry &entry)
{
    return QStringLiteral("Are you sure you want to delete the following information?\r\n\r\n"
                          "Username: ")
        + entry.username + QStringLiteral("\r\nPassword: ") + entry.password
        + QStringLiteral("\r\nUsed At: ") + entry.location;
}

} // namespace EntryCommands

#pragma once

#include "entrylistmodel.h"

#include <QString>

// What the Add and Edit commands hand to the entry dialog. The dialog follows the row it edits by
// its id, so sorting or deleting other rows meanwhile never redirects its save.
struct EntryDialogValues
{
    QString mode;
    QString username;
    QString password;
    QString location;
    int row = -1;
    EntryListModel::RowId rowId = 0;

    bool isAdd() const { return mode == u"Add"; }
};

extern EntryDialogValues EntryDialogState;

// The commands on the entries of the main window's list. Each reports its outcome on the status
// line; those that change the list save the vault at once and undo the change when it cannot be
// saved.
namespace EntryCommands {

void Add();
void Edit();
void Delete();
// Field 0 is the user name, 1 the password, 2 the location.
void Copy(int field);
void GoTo();

// The location as it is handed to the opener: a web address without a scheme gets "http://".
QString GoToTarget(const QString &location);
QString DeleteConfirmationText(const Entry &entry);

} // namespace EntryCommands

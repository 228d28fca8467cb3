#pragma once

#include "mainwindow/entrylistmodel.h"
#include "mainwindow/savevault.h"

#include <QPointer>
#include <QString>

#include <functional>

class EntryListView;
class Vault;
class frmAdd;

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
    // After the list was reloaded with new ids: the edited entry is found again by its values
    // (or, when it is gone, a save adds what was typed as a new entry).
    void followReloadedList(const EntryListModel &model);
};

// The commands on the entries of the main window's list. Each reports its outcome on the status
// line. A change is handed to the open vault, which saves it at once and keeps the entries as
// they were when it cannot; the list follows the vault. The commands own the entry dialog, which
// exists at most once, and the record it saves by.
class EntryCommands
{
public:
    // What the commands work on: the open vault, the list as shown with its selection, and the
    // window that their message boxes belong to and whose status line they write.
    struct Context
    {
        Vault &vault;
        EntryListModel &model;
        EntryListView &list;
        QWidget &window;
        std::function<void(const QString &)> setStatus;
    };

    explicit EntryCommands(Context context);

    void Add();
    void Edit();
    void Delete();
    // Field 0 is the user name, 1 the password, 2 the location.
    void Copy(int field);
    void GoTo();

    frmAdd *entryDialog() const;
    void closeEntryDialog();

    // The location as it is handed to the opener: a web address without a scheme gets "http://".
    static QString GoToTarget(const QString &location);
    static QString DeleteConfirmationText(const Entry &entry);

    EntryDialogValues EntryDialogState;

private:
    // The first selected row from the top of the list as shown; -1 after posting the command's
    // own message when there is none.
    int selectedRowOr(const QString &message);
    void openDialog();
    // Commits what the dialog's user saved: an edit of the row it was opened for, or a new entry.
    void saveFromDialog(const Entry &entry);
    modGlobals::SaveOutcome commit(EntryChange &change);

    Context m_context;
    QPointer<frmAdd> m_dialog;
};

#pragma once

#include "mainwindow/entryhistory.h"
#include "mainwindow/entrylistmodel.h"
#include "mainwindow/savevault.h"

#include <QCoreApplication>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class EntryListView;
class FileMerge;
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
    // After the list was replaced with new ids (a merge): the edited entry is found again by its
    // values (or, when it is gone, a save adds what was typed as a new entry).
    void followReloadedList(const EntryListModel &model);
};

// The commands on the entries of the main window's list. Each reports its outcome on the status
// line. A change is handed to the open vault, which saves it at once and keeps the entries as
// they were when it cannot; the list follows the vault. The commands own the entry dialog, which
// exists at most once, and the record it saves by.
class EntryCommands
{
    Q_DECLARE_TR_FUNCTIONS(EntryCommands)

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
        // Puts a field's value on the clipboard; a password is a secret.
        // False when the desktop did not take the copy.
        std::function<bool(const QString &, bool)> copy;
    };

    explicit EntryCommands(Context context);

    void Add();
    void Edit();
    void Delete();
    // Field 0 is the user name, 1 the password, 2 the location.
    void Copy(int field);
    void GoTo();
    // Take back the last change of this run, or make again the last one taken back; each is
    // saved like any change.
    void Undo();
    void Redo();
    // Saves the entries of a backup in place of the list, as one step Undo takes back.
    bool Restore(EntryStore &entries);
    // Adds the entries read from another keeper's file at the end of the list, as one step.
    bool Import(const QList<Entry> &added);
    // Merges another file of the vault into the list (the user settles the conflicts), as one
    // step; false when nothing was saved.
    bool MergeFile(FileMerge &merge);
    // Takes in the version of the file another program wrote, when there is one: a step too.
    void TakeOutsideChanges();
    const EntryHistory &history() const { return m_history; }
    // On lock: the history and the values the entry dialog was opened with are wiped (what was
    // typed in it stays in its boxes); the edited entry is kept only as a keyed hash. On unlock
    // it is found again by that hash.
    void lock();
    void unlock();
    // What the entry dialog says of a password beside its strength: how many other entries use
    // it, and whether it is the master password.
    QStringList passwordNotes(const QString &password) const;

    // The first selected row from the top of the list as shown; -1 after posting the command's
    // own message when there is none.
    int selectedRowOr(const QString &message);

    frmAdd *entryDialog() const;
    void closeEntryDialog();

    // The location as it is handed to the opener: a web address without a scheme gets "http://".
    static QString GoToTarget(const QString &location);
    static QString DeleteConfirmationText(const Entry &entry);

    EntryDialogValues EntryDialogState;

    // Saves the change and keeps it in the history: as itself, or as the merge it became.
    modGlobals::SaveOutcome commit(EntryChange &change);
    // Saves an entry that came from elsewhere than the dialog (a login the browser offered): a
    // new one, or in place of the row given. It is placed, saved and taken back like a typed one;
    // the status line says the text given. False when nothing was saved.
    bool saveEntry(const Entry &entry, int row, const QString &savedStatus);

private:
    void openDialog();
    // Commits what the dialog's user saved: an edit of the row it was opened for, or a new entry.
    void saveFromDialog(const Entry &entry);
    // Saves the step taken back (or made again); nothing when its entry is no longer there.
    std::optional<modGlobals::SaveOutcome> saveStep(EntryHistory::Step &step, bool undo);
    // Saves the entries in place of the list as one step of that kind; the status line says
    // savedText's text once saved. False when nothing was saved.
    bool replaceList(EntryStore &entries, EntryHistory::Kind kind,
                     const std::function<QString()> &savedText);
    // After the list was replaced by a merge: the dialog finds its entry again.
    void followReplacedList();
    void takeStep(bool undo);

    Context m_context;
    QPointer<frmAdd> m_dialog;
    EntryHistory m_history;
    QByteArray m_lockedEntry;
    QByteArray m_lockKey;
};

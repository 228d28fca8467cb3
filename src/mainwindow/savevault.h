#pragma once

#include <QList>
#include <QString>

#include <functional>

class EntryStore;
class QWidget;
class Vault;
struct EntryChange;

namespace modGlobals {

enum class SaveOutcome {
    Saved,
    // Nothing was written and the entries are as they were.
    NotSaved,
    // The file had been changed from outside: that version and this change were merged, and the
    // merge was saved.
    Merged,
};

using StatusLine = std::function<void(const QString &)>;

// Hands the changes to the open vault, which writes the whole list back to data.enc in its
// displayed order, and reports failures on the status line and in a message box. When the file
// was changed from outside since it was read, the other version is merged with this one (the
// user settles what both changed differently, or cancels), and the merge is saved; previous then
// holds the entries as they were before it. A version that cannot be merged (unreadable, another
// master password) is written over only when the user chooses Keep Mine, once it is kept in
// backups. Message boxes belong to the window.
SaveOutcome SaveVault(Vault &vault, QList<EntryChange> &changes, QWidget &window,
                      const StatusLine &setStatus, EntryStore *previous);
SaveOutcome SaveVault(Vault &vault, EntryChange &change, QWidget &window,
                      const StatusLine &setStatus, EntryStore *previous);
// The same for a whole list in place of the present one (a restore); Saved: entries holds the
// ones before.
SaveOutcome SaveEntries(Vault &vault, EntryStore &entries, QWidget &window,
                        const StatusLine &setStatus, EntryStore *previous);
// When the file was changed from outside since it was read, takes that version in, merged with
// this run's (which, every change being saved at once, changed nothing since): true when it did,
// with previous holding the entries before. Nothing is written.
bool TakeOutsideChanges(Vault &vault, QWidget &window, const StatusLine &setStatus,
                        EntryStore *previous);

// The status line after a saved change: its own text, and when the version it replaced could
// not be kept in backups, that too.
QString SavedStatus(const Vault &vault, const QString &status);

} // namespace modGlobals

#pragma once

#include <QString>

#include <functional>

class QWidget;
class Vault;
struct EntryChange;

namespace modGlobals {

enum class SaveOutcome {
    Saved,
    // Nothing was written and the entries are as they were.
    NotSaved,
    // The list now holds the version another program wrote; the change was not applied to it.
    Reloaded,
};

// Hands the change to the open vault, which writes the whole list back to data.enc in its
// displayed order, and reports on the status line. When the file was changed from outside since
// it was read, nothing is written before the user chooses: reload that version, or keep this one
// (the other is copied beside the vault). Message boxes belong to the window.
SaveOutcome SaveVault(Vault &vault, EntryChange &change, QWidget &window,
                      const std::function<void(const QString &)> &setStatus);

// The status line after a saved change: its own text, and when the version it replaced could
// not be kept in backups, that too.
QString SavedStatus(const Vault &vault, const QString &status);

} // namespace modGlobals

#pragma once

class Form1;

namespace modGlobals {

enum class SaveOutcome {
    Saved,
    // Nothing was written and the list is as it was: the change is to be taken back.
    NotSaved,
    // The list now holds the version another program wrote; the change was not applied to it.
    Reloaded,
};

// Writes the main window's list back to data.enc in its displayed order and reports on its status
// line. When the file was changed from outside since it was read, nothing is written before the
// user chooses: reload that version, or keep this one (the other is copied beside the vault).
SaveOutcome SaveVault(Form1 &main);

} // namespace modGlobals

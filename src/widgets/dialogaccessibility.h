#pragma once

// The gate, the entry dialog and the About box are plain windows with dialog flags (see
// Controls::DialogFlags). Screen readers should still hear them as dialogs, by their titles; this
// teaches Qt's accessibility to present every such window as one. Installed once, at start-up.
void installDialogAccessibility();

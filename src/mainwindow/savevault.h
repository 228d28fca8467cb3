#pragma once

class Form1;

namespace modGlobals {

// Writes the main window's list back to data.enc in its displayed order and reports on its status
// line; false (after telling the user) when the previous file had to be kept.
bool SaveVault(Form1 &main);

} // namespace modGlobals

#pragma once

// Puts every program-wide value back as it is when the program starts: the gate's values, the
// branding, the skin, the pending link and the program folder. For tests, which start
// the program many times in one process.
void ResetProgramState();

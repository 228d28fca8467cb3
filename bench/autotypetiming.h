#pragma once

#include <QString>

// Auto-Type as a user meets it: the shortcut pressed (through XTEST, from this process) while
// another program's login window has the focus, to the arrival of the last key typed in that
// window, in milliseconds, the median of the rounds. The window program must be serving its
// vault already; the login window is started here. Needs an X display.
double autoTypeMilliseconds(const QString &targetProgram, const QString &title, int rounds);

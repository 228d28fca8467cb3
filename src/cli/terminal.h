#pragma once

#include <QString>

// What the companion reads from the person at the terminal or from a script.
namespace Terminal {

// Asks on the terminal with the prompt and reads a line without echoing it; false when there is
// no terminal to ask on.
bool readSecret(const QString &prompt, QString *secret);

// The next line of standard input, without its line end; false at the end of the input.
bool readStandardInputLine(QString *line);

// Asks a yes-or-no question on the terminal; false without a terminal or for anything but "y".
bool confirm(const QString &question);

} // namespace Terminal

#pragma once

#include <QString>

#include <memory>

// The desktop's clipboard, for `clip`. It lives in a module of its own, corvelle-clipboard, that
// only `clip` loads: it needs Qt Gui, and linking Qt Gui into the companion made every command
// load it and its forty libraries, a few milliseconds of each run.
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    // False when the application found no display to put a value on.
    virtual bool available() const = 0;
    // Puts the value on the clipboard; a secret carries the hint that keeps it out of clipboard
    // managers' histories.
    virtual void put(const QString &value, bool secret) = 0;
    // Waits the seconds, or until someone else copies, then clears the clipboard if it still
    // holds the value.
    virtual void clearAfter(const QString &value, int seconds) = 0;
    // Whether the value put last is on the clipboard as this program's own.
    virtual bool owns() const = 0;
    // Serves the value put last until another program takes the clipboard over.
    virtual void holdUntilTaken() = 0;

    // Loads the module and makes the program's application object, a QGuiApplication, through
    // it. Null, with the reason in problem, when the module cannot be loaded.
    static std::unique_ptr<Clipboard> load(int &argc, char **argv, QString *problem);
};

// The module's one entry point, by this C name.
extern "C" {
using MakeClipboard = Clipboard *(*)(int *argc, char **argv);
}

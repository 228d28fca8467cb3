#pragma once

#include "cli/clipboard.h"

#include <QProcess>

// The clipboard of a Wayland session through wl-clipboard's wl-copy, for `clip`. A Wayland
// compositor gives the clipboard only to a program with a window that has the focus, which the
// companion does not have; wl-copy does what is needed for that.
//
// The value goes to wl-copy on its standard input, never on its command line. wl-copy runs in the
// foreground as this program's child and serves the value until another program copies
// something, when it ends: so the value is still ours exactly while it runs, and ending it
// takes the value off the clipboard.
class WaylandClipboard : public Clipboard
{
public:
    // The clipboard of the Wayland session, when there is one and wl-copy is installed.
    static std::unique_ptr<Clipboard> find();

    explicit WaylandClipboard(QString program);
    ~WaylandClipboard() override;

    bool available() const override { return true; }
    void put(const QString &value, bool secret) override;
    void clearAfter(const QString &value, int seconds) override;
    bool owns() const override;
    void holdUntilTaken() override;

private:
    void takeOff();

    QString m_program;
    QProcess m_server;
};

#pragma once

#include "platform/autotypedesktop.h"
#include "vault/entry.h"

#include <QObject>
#include <QPointer>

#include <optional>

class Vault;
class frmAutoType;
class QWidget;

// Auto-Type: a login typed into another program's window (the user name, Tab, the password,
// Enter), never through the clipboard. From the selected entry (Data > Auto-Type), into the
// window the user was in before Corvelle's; or from anywhere with the global shortcut, by the
// active window's title: one entry that fits is typed at once, several (or none) are offered in
// the chooser. While Corvelle is locked the request waits for the gate.
class AutoType : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultDelay = 10;
    static QKeySequence defaultShortcut();

    AutoType(const Vault &vault, QWidget &window);

    // Why Auto-Type cannot work on this desktop, said as the message box says it; empty where it
    // can.
    QString unavailableText() const;
    // The shortcut taken from every window, and the pause between keys; why the shortcut could
    // not be taken, or empty.
    QString apply(const QKeySequence &shortcut, int delay);

    void fromEntry(const Entry &entry);
    void fromShortcut();
    // The gate is passed (true) or shown again (false): a request from the shortcut waits.
    void setReady(bool ready);
    void closeWindows();
    frmAutoType *chooser() const;

Q_SIGNALS:
    void status(const QString &message);
    // The gate should come forward: a request waits for it.
    void gateWanted();

private:
    void chooseFor(AutoTypeDesktop::Window target, const QString &title);
    void typeInto(AutoTypeDesktop::Window target, const Entry &entry);
    bool refuseWhenUnavailable();

    const Vault &m_vault;
    QWidget &m_window;
    int m_delay = DefaultDelay;
    bool m_ready = false;
    bool m_typing = false;
    std::optional<AutoTypeDesktop::Window> m_waiting;
    QPointer<frmAutoType> m_chooser;
};

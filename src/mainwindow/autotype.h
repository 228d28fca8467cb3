#pragma once

#include "platform/autotypedesktop.h"
#include "vault/entry.h"

#include <QObject>
#include <QPointer>

#include <optional>

class EntryCommands;
class EntryListModel;
class QAction;
class Vault;
struct ProgramSettings;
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

    // item is Data > Auto-Type, which types the entry selected in the list.
    AutoType(const Vault &vault, EntryCommands &commands, const EntryListModel &list,
             QWidget &window, QAction &item);

    // Why Auto-Type cannot work on this desktop, said as the message box says it; empty where it
    // can.
    QString unavailableText() const;
    // The shortcut taken from every window and the pause between keys, as the settings say;
    // what the item's status tip says. Why the shortcut could not be taken goes on the status line.
    void applySettings(const ProgramSettings &settings);

    void fromEntry(const Entry &entry);
    void fromShortcut();
    // The gate is passed (true) or shown again (false): a request from the shortcut waits.
    void setReady(bool ready);
    void closeWindows();
    // Gives one of Corvelle's windows the focus at once, as the shortcut that asked for it was
    // pressed in another program: a desktop may refuse a request made with an older time.
    void takeFocus(QWidget *window);
    frmAutoType *chooser() const;

Q_SIGNALS:
    void status(const QString &message);
    // The gate should come forward: a request waits for it.
    void gateWanted();

private:
    void takeDesktop();
    void applyToDesktop();
    void chooseFor(AutoTypeDesktop::Window target, const QString &title);
    void typeInto(AutoTypeDesktop::Window target, const Entry &entry);
    bool refuseWhenUnavailable();

    const Vault &m_vault;
    QWidget &m_window;
    QAction &m_item;
    int m_delay = DefaultDelay;
    QString m_shortcut;
    bool m_tookDesktop = false;
    bool m_ready = false;
    bool m_typing = false;
    std::optional<AutoTypeDesktop::Window> m_waiting;
    QPointer<frmAutoType> m_chooser;
};

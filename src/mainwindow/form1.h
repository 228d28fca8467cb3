#pragma once

#include "mainwindow/clipboardguard.h"
#include "mainwindow/form1ui.h"
#include "mainwindow/programsettings.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class BannerView;
class BrowserAccess;
class EntryCommands;
class EntryListModel;
class EntryListView;
class FindBar;
class MasterPasswordCommands;
class OutsideChanges;
class OutsideRequests;
class SessionGuard;
class Form8;
class PictureBox;
class PictureButton;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QMenu;
class QStatusBar;
class Vault;
class VaultSync;
class VaultExchange;
class AutoType;
class frmAbout;
class frmRestore;
class PasswordReport;
class frmSettings;
class frmWebsite;

// The main window: the entry list with its command and copy buttons, the menus and the status
// line, on the open vault it is handed. It owns the windows it opens (help viewer, About box,
// link opener, and through its commands the entry dialog), each at most once. Closing it ends the
// program; every change was saved when it was made.
class Form1 : public QMainWindow, public Form1Ui
{
    Q_OBJECT

public:
    explicit Form1(Vault &vault, QWidget *parent = nullptr);
    ~Form1() override;

    // Sets up icon, captions and columns. The splash, when there is one, lends its icon and is
    // closed with this window.
    void load(QWidget *splash = nullptr);
    // Runs once the gate has been passed: shows the window and closes the gate.
    void afterFormLoad();
    void SetStatus(const QString &message);
    QString statusText() const;

    EntryListModel *entryModel() const;
    Vault &vault() const { return m_vault; }
    EntryCommands &commands() const { return *m_commands; }
    // The door for requests from outside the window (a later start, say).
    OutsideRequests &requests() const { return *m_requests; }
    // The browser extension's requests: logins for pages, with the user's consent.
    BrowserAccess &browser() const { return *m_browser; }

    // Locks: hides the list, the status line's text and every other window of ours, wipes what
    // the open vault holds, and opens the gate in verify mode. Nothing is written while locked.
    void lock();
    bool isLocked() const;
    // Runs once the gate has admitted the user again and the entries are read anew: everything
    // is as it was before the lock (the selection, the sort, the entry dialog with what was typed).
    void afterUnlock();
    // How the gate is opened again for a lock; the start-up, which owns the gate, sets it.
    void setGateOpener(std::function<void(Form1 &)> open) { m_openGate = std::move(open); }

    // The gate that keeps this window hidden until the user is admitted; closed by afterFormLoad.
    void setGate(QWidget *gate) { m_gate = gate; }
    QWidget *gate() const { return m_gate; }
    void closeGate();

    // Brings the program's front window forward: a box waiting for an answer, the gate, or this.
    QWidget *bringForward();
    // Opens the entry dialog for a new entry, or does so once the user is admitted (at start or
    // after a lock).
    void requestNewEntry();

    void openHelp();
    void openAbout();
    // Asks for the current master password and a new one, and writes the vault under it.
    void openChangePassword();
    // Lists the backups and restores the chosen one.
    void openRestore();
    void openSettings();
    // Seals the vault, or unseals a sealed one, after saying what that means.
    void openSeal();
    // Names the File menu's seal item after what it would do now.
    void showVaultKind();
    // The find bar above the list: the list shows only the entries that hold what is typed.
    void openFind();
    const ProgramSettings &settings() const { return m_settings; }
    // Does what is due by the platform's clock now (the idle lock, a copied password's clear);
    // the session guard's timer calls it at each deadline. Tests move the clock and call it.
    void checkTimers();
    // Takes in what another program wrote to the vault, and offers to merge the conflict copies
    // that sync tools left beside it: at start and whenever the window becomes active.
    void checkOutsideChanges();
    // Opens the homepage through the link opener, unless the opener is still there.
    void openHomepage();
    Form8 *helpViewer() const;
    frmAbout *aboutBox() const;
    frmWebsite *linkOpener() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void connectCommands();
    void setTabOrder();
    // The windows this one opens (null where one is not open), the splash aside.
    QList<QWidget *> ownWindows() const;
    void closeOtherWindows();
    void showHistory();

    Vault &m_vault;
    std::unique_ptr<EntryCommands> m_commands;
    OutsideChanges *m_outside;
    SessionGuard *m_guard;
    MasterPasswordCommands *m_masterPassword;
    OutsideRequests *m_requests;
    BrowserAccess *m_browser;
    VaultSync *m_sync;
    VaultExchange *m_exchange;
    PasswordReport *m_report;
    AutoType *m_autoType;
    QPointer<QWidget> m_splash;
    QPointer<QWidget> m_gate;
    QPointer<Form8> m_help;
    QPointer<frmAbout> m_about;
    QPointer<frmWebsite> m_linkOpener;
    QPointer<frmRestore> m_restore;
    std::function<void(Form1 &)> m_openGate;
    ProgramSettings m_settings;
    ClipboardGuard m_clipboard;
    QPointer<frmSettings> m_settingsWindow;
};

#pragma once

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <memory>

class BannerView;
class EntryCommands;
class EntryListModel;
class EntryListView;
class Form8;
class PictureBox;
class PictureButton;
class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class Vault;
class frmAbout;
class frmChangePassword;
class frmRestore;
class frmWebsite;

// The main window: the entry list with its command and copy buttons, the menus and the status
// line, on the open vault it is handed. It owns the windows it opens (help viewer, About box,
// link opener, and through its commands the entry dialog), each at most once. Closing it ends the
// program; every change was saved when it was made.
class Form1 : public QMainWindow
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

    // The gate that keeps this window hidden until the user is admitted; closed by afterFormLoad.
    void setGate(QWidget *gate) { m_gate = gate; }
    QWidget *gate() const { return m_gate; }
    void closeGate();

    void openHelp();
    void openAbout();
    // Asks for the current master password and a new one, and writes the vault under it.
    void openChangePassword();
    // Lists the backups and restores the chosen one.
    void openRestore();
    // Takes in what another program wrote to the vault, and offers to merge the conflict copies
    // that sync tools left beside it: at start and whenever the window becomes active.
    void checkOutsideChanges();
    // Opens the homepage through the link opener, unless the opener is still there.
    void openHomepage();
    Form8 *helpViewer() const;
    frmAbout *aboutBox() const;
    frmWebsite *linkOpener() const;

    PictureButton *cmdAdd;
    PictureButton *cmdDelete;
    PictureButton *cmdEdit;
    PictureButton *cmdGoto;
    PictureButton *cmdWebsite;
    std::array<PictureButton *, 3> cmdCopy;
    EntryListView *lstPass;
    QStatusBar *StatusBar1;
    BannerView *wbBanner;
    PictureBox *wbPicture;

    QMenu *mnuFile;
    QMenu *mnuData;
    QMenu *mnuCopy;
    QMenu *mnuHelp;
    QMenu *mnuAbout;
    std::array<QAction *, 1> mnuFileItem;
    std::array<QAction *, 4> mnuDataItem;
    std::array<QAction *, 3> mnuCopyItem;
    std::array<QAction *, 1> mnuHelpItem;
    std::array<QAction *, 1> mnuAboutItem;
    QAction *mnuChangePassword;
    QAction *mnuRestore;
    QAction *mnuUndo;
    QAction *mnuRedo;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void createMenus();
    void connectCommands();
    void setTabOrder();
    void applyResizeRule();
    void makeRoomForBanner();
    void closeOtherWindows();
    void showHistory();
    void offerConflictCopies();
    void mergeConflictCopy(const QString &path);
    void changeMasterPassword(frmChangePassword &dialog, const QString &current,
                              const QString &fresh);

    Vault &m_vault;
    std::unique_ptr<EntryCommands> m_commands;
    QPointer<QWidget> m_splash;
    QPointer<QWidget> m_gate;
    QPointer<Form8> m_help;
    QPointer<frmAbout> m_about;
    QPointer<frmChangePassword> m_changePassword;
    QPointer<frmWebsite> m_linkOpener;
    QPointer<frmRestore> m_restore;
    // Conflict copies the user chose not to merge now: not offered again in this run.
    QStringList m_copiesPutOff;
    bool m_checking = false;
    QLabel *m_statusPanel;
    int m_listLeftTwips;
    int m_listTopTwips;
};

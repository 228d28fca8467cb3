#pragma once

#include <QCoreApplication>

#include <array>

class BannerView;
class EntryHistory;
class EntryListView;
class FindBar;
class QLineEdit;
class PictureBox;
class PictureButton;
class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QStatusBar;
class QWidget;

// The main window's controls and menus, made as Qt Designer's setupUi() makes a form's: each
// placed at its twips and named as the tests and screen readers know it, the original menu items
// first and ours after them. The main window is built on it and wires the controls to the
// commands and owners; the texts are the main window's own.
struct Form1Ui
{
    Q_DECLARE_TR_FUNCTIONS(Form1)

public:
    // The copy buttons stand above the columns whose values they copy; the columns take their
    // widths.
    static constexpr std::array<int, 3> CopyButtonWidth = { 2355, 2355, 4095 };

    void setupUi(QMainWindow *window, QWidget *client);
    // The list fills the window but for its margins, under the find bar while that shows.
    void applyResizeRule(QMainWindow *window);
    // Where the list stands: under the find bar while it shows.
    void placeList(QMainWindow *window);
    // The window grows and the list moves down by the banner's height and 50 twips.
    void makeRoomForBanner(QMainWindow *window);
    // Names Undo and Redo after the steps they would take.
    void showHistory(const EntryHistory &history);
    // Names the seal item after what it would do: seal a legacy vault, unseal a sealed one.
    void showVaultKind(bool sealed);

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
    QAction *mnuLock;
    QAction *mnuSettings;
    QAction *mnuSeal;
    QAction *mnuSyncNow;
    QAction *mnuImport;
    QAction *mnuAutoType;
    QAction *mnuExport;
    QAction *mnuClearClipboard;
    QAction *mnuFind;
    QAction *mnuReport;
    QAction *mnuUndo;
    QAction *mnuRedo;
    QLabel *statusPanel;
    FindBar *findBar;
    // The find bar's box.
    QLineEdit *txtFind;
    int listLeftTwips = 60;
    int listTopTwips = 1980;

private:
    void setupMenus(QMainWindow *window);
};

/*
 * Builds the main window's controls and menus at fixed twips positions and keeps the entry list
 * fitted to the window. setupUi must run first: it creates every control and menu item the other
 * methods use, and ends by naming Undo and Redo. applyResizeRule, placeList and makeRoomForBanner
 * all work from listLeftTwips and listTopTwips. makeRoomForBanner moves listTopTwips down for
 * good, so the find bar and the resize rule follow the list's new top afterwards. showHistory and
 * showVaultKind only change the texts and enabled state of menu items already made.
 */
#include "mainwindow/form1ui.h"

#include "mainwindow/entryhistory.h"
#include "mainwindow/entrylistview.h"
#include "mainwindow/findbar.h"
#include "presentation/bannerview.h"
#include "widgets/controls.h"
#include "widgets/picturebox.h"
#include "widgets/picturebutton.h"
#include "widgets/twips.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

namespace {

// The status bar's fixed height, in twips; setupUi converts it to pixels.
constexpr int StatusBarHeight = 315;

// Takes the place in twips as a QRect and hands it to Controls::placed through Twips::rect, so
// callers write positions in the layout's own units.
PictureButton *makeButton(QWidget *parent, const char *name, const QString &caption,
                          const QString &picture, QRect twips)
{
    return Controls::placed(new PictureButton(caption, picture, parent), name,
                            Twips::rect(twips.x(), twips.y(), twips.width(), twips.height()));
}

// Appends an item named after its array and index, such as mnuDataItem_2 for the third Data item;
// tests and screen readers find the item by that name.
QAction *addItem(QMenu *menu, const QString &name, int index, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name + u'_' + QString::number(index));
    return action;
}

// An item of our own, known by its name, with its shortcut where it has one; before the item
// given, or last.
QAction *ownItem(QMenu *menu, const char *name, const QString &caption,
                 const QKeySequence &shortcut = {}, QAction *before = nullptr)
{
    // Parented to the menu, which therefore deletes it; insertAction with a null before appends it
    // at the end.
    auto *action = new QAction(caption, menu);
    action->setObjectName(QLatin1StringView(name));
    action->setShortcut(shortcut);
    menu->insertAction(before, action);
    return action;
}

} // namespace

void Form1Ui::setupUi(QMainWindow *window, QWidget *client)
{
    cmdAdd = makeButton(client, "cmdAdd", tr("Add"), QStringLiteral("add"), { 60, 60, 1155, 1035 });
    cmdDelete = makeButton(client, "cmdDelete", tr("Delete"), QStringLiteral("delete"),
                           { 1260, 60, 1155, 1035 });
    cmdEdit = makeButton(client, "cmdEdit", tr("Edit"), QStringLiteral("edit"),
                         { 2460, 60, 1155, 1035 });
    cmdGoto = makeButton(client, "cmdGoto", tr("Go To"), QStringLiteral("goto"),
                         { 3660, 60, 1155, 1035 });
    cmdWebsite = makeButton(client, "cmdWebsite", QString(), QStringLiteral("website"),
                            { 4860, 60, 4095, 1035 });
    // Each copy button starts at the left edge of a command button above it (60, 2460 and 4860
    // twips), and the last is as wide as the website button.
    cmdCopy[0] = makeButton(client, "cmdCopy_0", tr("Copy Username"), QStringLiteral("copyuser"),
                            { 60, 1140, CopyButtonWidth[0], 795 });
    cmdCopy[1]
        = makeButton(client, "cmdCopy_1", tr("Copy Password"), QStringLiteral("copypassword"),
                     { 2460, 1140, CopyButtonWidth[1], 795 });
    cmdCopy[2] = makeButton(client, "cmdCopy_2", tr("Copy Used At"), QStringLiteral("copylocation"),
                            { 4860, 1140, CopyButtonWidth[2], 795 });

    lstPass = new EntryListView(client);
    lstPass->setObjectName(QStringLiteral("lstPass"));
    lstPass->setAccessibleName(tr("Entries"));
    // Placed from listLeftTwips and listTopTwips, so the resize and banner rules, which read and
    // change those, agree with where the list first stands.
    lstPass->setGeometry(Twips::rect(listLeftTwips, listTopTwips, 8895, 4215));

    wbBanner = new BannerView(client);
    wbBanner->setObjectName(QStringLiteral("wbBanner"));
    wbBanner->setGeometry(Twips::rect(60, 1980, 7335, 945));
    // The banner and its picture start hidden; makeRoomForBanner is what shifts the list down when
    // the banner is wanted.
    wbBanner->hide();
    wbPicture = new PictureBox(client);
    wbPicture->setObjectName(QStringLiteral("wbPicture"));
    wbPicture->setGeometry(Twips::rect(7050, 2010, 330, 920));
    wbPicture->addLine(QLine(300, 0, 300, 1080));
    wbPicture->hide();

    StatusBar1 = window->statusBar();
    statusPanel = new QLabel(StatusBar1);
    statusPanel->setObjectName(QStringLiteral("StatusBar1_Panel1"));
    statusPanel->setAccessibleDescription(tr("Status line"));
    statusPanel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A minimum width of 1 keeps a long message from raising the label's minimum width and so
    // widening the status bar; the stretch of 1 below lets it fill the bar.
    statusPanel->setMinimumWidth(1);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(Twips::toPixels(StatusBarHeight));
    StatusBar1->addWidget(statusPanel, 1);

    // Made after the list, since the find bar is handed it.
    findBar = new FindBar(*lstPass, client);
    txtFind = findBar->txtFind;
    // showHistory sets the texts of mnuUndo and mnuRedo, so it must follow setupMenus.
    setupMenus(window);
    showHistory(EntryHistory());
}

void Form1Ui::applyResizeRule(QMainWindow *window)
{
    // A minimized window has no useful frame size, so the list keeps its size until the window is
    // restored.
    if (window->isMinimized())
        return;
    // Works in twips from the outer frame, decorations included.
    const int outerWidth = Twips::fromPixels(window->frameGeometry().width());
    const int outerHeight = Twips::fromPixels(window->frameGeometry().height());
    // The absolute values keep the list from ever getting a negative size.
    const int width = std::abs(outerWidth - 2 * listLeftTwips);
    // The find bar, while it shows, takes its height from the list.
    const int findTwips = findBar->isVisible() ? 420 : 0;
    // For a frame of 9015 by 7000 twips with the find bar hidden and the list top at 1980, the
    // list becomes 9015 - 120 = 8895 wide and 7000 - 1980 - 0 - 1000 = 4020 tall; with the bar
    // shown it is 420 twips shorter.
    const int height = std::abs(outerHeight - listTopTwips - findTwips - 1000);
    lstPass->resize(Twips::toPixels(width), Twips::toPixels(height));
}

void Form1Ui::placeList(QMainWindow *window)
{
    // The find bar sits at the list's usual top and is 60 twips shorter than the room it takes,
    // leaving a gap above the list, which moves down by the full 420 while the bar shows.
    const int findHeight = 420;
    const int top = listTopTwips + (findBar->isVisible() ? findHeight : 0);
    findBar->setGeometry(Twips::rect(listLeftTwips, listTopTwips, 8895, findHeight - 60));
    lstPass->move(lstPass->x(), Twips::toPixels(top));
    // The resize rule then takes the same 420 twips off the list's height, so the list's bottom
    // edge stays where it was.
    applyResizeRule(window);
}

void Form1Ui::makeRoomForBanner(QMainWindow *window)
{
    // The resize rule then works from the list's new top.
    const int room = Twips::fromPixels(wbBanner->height()) + 50;
    // The window's outer height and the list's top both grow by the banner's height plus 50 twips:
    // a 945-twip banner adds 995, moving a list at 1980 down to 2975. The outer height is read
    // here, before the window is resized.
    const int outerHeight = std::abs(Twips::fromPixels(window->frameGeometry().height()) + room);
    listTopTwips = std::abs(listTopTwips + room);
    lstPass->move(lstPass->x(), Twips::toPixels(listTopTwips));
    // resize takes the inner height, so the frame's decorations, measured as the difference of the
    // two heights, are taken off the target.
    const int frameHeight = window->frameGeometry().height() - window->height();
    window->resize(window->width(), Twips::toPixels(outerHeight) - frameHeight);
}

void Form1Ui::setupMenus(QMainWindow *window)
{
    // No item of the original menus has a shortcut or an access key.
    mnuFile = window->menuBar()->addMenu(tr("File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFileItem[0] = addItem(mnuFile, QStringLiteral("mnuFileItem"), 0, tr("Exit"));
    // Items of our own go before Exit, which stays the last.
    QAction *exit = mnuFileItem[0];
    // Each insert goes right before Exit, so these items appear in the order they are made, from
    // Change Master Password down to Export.
    mnuChangePassword
        = ownItem(mnuFile, "mnuChangePassword", tr("Change Master Password..."), {}, exit);
    mnuRestore = ownItem(mnuFile, "mnuRestore", tr("Restore from Backup..."), {}, exit);
    mnuLock = ownItem(mnuFile, "mnuLock", tr("Lock"), QKeySequence(Qt::CTRL | Qt::Key_L), exit);
    mnuSettings = ownItem(mnuFile, "mnuSettings", tr("Settings..."), {}, exit);
    mnuSeal = ownItem(mnuFile, "mnuSeal", tr("Seal Vault..."), {}, exit);
    // Shown only where the vault's folder is a git work tree with a remote.
    mnuSyncNow = ownItem(mnuFile, "mnuSyncNow", tr("Sync Now"), {}, exit);
    mnuSyncNow->setVisible(false);
    mnuImport = ownItem(mnuFile, "mnuImport", tr("Import..."), {}, exit);
    mnuExport = ownItem(mnuFile, "mnuExport", tr("Export..."), {}, exit);

    mnuData = window->menuBar()->addMenu(tr("Data"));
    mnuData->setObjectName(QStringLiteral("mnuData"));
    const QStringList dataCaptions = { tr("Add Username/Password"), tr("Delete Selected Item"),
                                       tr("Edit Selected Item"), tr("Goto \"Used At\" Location") };
    // The caption list must hold at least as many captions as mnuDataItem has slots, four here,
    // since each slot indexes it.
    for (int i = 0; i < int(mnuDataItem.size()); ++i)
        mnuDataItem[i] = addItem(mnuData, QStringLiteral("mnuDataItem"), i, dataCaptions[i]);
    mnuData->addSeparator();
    // Appended after the separator, so these follow the four numbered items in the order made.
    mnuFind = ownItem(mnuData, "mnuFind", tr("Find..."), QKeySequence::Find);
    mnuReport = ownItem(mnuData, "mnuReport", tr("Password Report..."));
    mnuUndo = ownItem(mnuData, "mnuUndo", tr("Undo"), QKeySequence::Undo);
    mnuRedo
        = ownItem(mnuData, "mnuRedo", tr("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    mnuAutoType = ownItem(mnuData, "mnuAutoType", tr("Auto-Type"),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));

    mnuCopy = window->menuBar()->addMenu(tr("Copy"));
    mnuCopy->setObjectName(QStringLiteral("mnuCopy"));
    const QStringList copyCaptions
        = { tr("Selected Username"), tr("Selected Password"), tr("Selected Used At Location") };
    for (int i = 0; i < int(mnuCopyItem.size()); ++i)
        mnuCopyItem[i] = addItem(mnuCopy, QStringLiteral("mnuCopyItem"), i, copyCaptions[i]);
    mnuCopy->addSeparator();
    mnuClearClipboard = ownItem(mnuCopy, "mnuClearClipboard", tr("Clear Clipboard"));

    mnuHelp = window->menuBar()->addMenu(tr("Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpItem[0] = addItem(mnuHelp, QStringLiteral("mnuHelpItem"), 0, tr("View Help"));

    mnuAbout = window->menuBar()->addMenu(tr("About"));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
    mnuAboutItem[0]
        = addItem(mnuAbout, QStringLiteral("mnuAboutItem"), 0, tr("About this software"));
}

void Form1Ui::showHistory(const EntryHistory &history)
{
    // Enabled state and caption come from the same history: a step that can be taken shows its
    // kind's name after Undo or Redo, and one that cannot shows the plain caption and is disabled.
    mnuUndo->setEnabled(history.canUndo());
    mnuUndo->setText(history.canUndo() ? tr("Undo %1").arg(EntryHistory::name(history.undoKind()))
                                       : tr("Undo"));
    mnuRedo->setEnabled(history.canRedo());
    mnuRedo->setText(history.canRedo() ? tr("Redo %1").arg(EntryHistory::name(history.redoKind()))
                                       : tr("Redo"));
}

void Form1Ui::showVaultKind(bool sealed)
{
    mnuSeal->setText(sealed ? tr("Unseal Vault...") : tr("Seal Vault..."));
}

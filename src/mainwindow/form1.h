#pragma once

#include <QMainWindow>

#include <array>

class BannerView;
class EntryListModel;
class EntryListView;
class PictureBox;
class PictureButton;
class QAction;
class QLabel;
class QMenu;
class QStatusBar;

// The main window: the entry list with its command and copy buttons, the menus and the status
// line. Closing it ends the program; every change was saved when it was made.
class Form1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // Sets up captions and columns, then starts the vault check, which opens the gate.
    void load();
    // Runs once the gate has been passed: shows the window and closes the gate.
    void afterFormLoad();
    void SetStatus(const QString &message);
    QString statusText() const;

    EntryListModel *entryModel() const;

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

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createMenus();
    void connectCommands();
    void setTabOrder();
    void applyResizeRule();
    void makeRoomForBanner();
    void openHelpAtStartup();
    void closeOtherWindows();

    QLabel *m_statusPanel;
    int m_listLeftTwips;
    int m_listTopTwips;
};

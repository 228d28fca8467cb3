/*
 * Builds the main window and connects the vault-backed entry list to the helpers that act on it:
 * entry commands, outside requests, sync, import and export, auto-type, browser access,
 * master-password commands and outside-change checks. The commands are created before every helper
 * that takes them, and the session guard is created after them because it needs the list,
 * clipboard and settings. Status text from the helpers goes to SetStatus(). Locking hides the
 * list, disables the window and opens the gate through m_openGate; afterFormLoad() and
 * afterUnlock() close the gate and mark outside requests ready.
 */
#include "mainwindow/form1.h"

#include "mainwindow/autotype.h"
#include "mainwindow/browseraccess.h"
#include "mainwindow/browserconsent.h"
#include "mainwindow/entrycommands.h"
#include "mainwindow/entrylistmodel.h"
#include "mainwindow/entrylistview.h"
#include "mainwindow/findbar.h"
#include "mainwindow/frmadd.h"
#include "mainwindow/frmautotype.h"
#include "mainwindow/frmrestore.h"
#include "mainwindow/frmsettings.h"
#include "mainwindow/masterpasswordcommands.h"
#include "mainwindow/modicon.h"
#include "mainwindow/modlistviewenh.h"
#include "mainwindow/outsidechanges.h"
#include "mainwindow/outsiderequests.h"
#include "mainwindow/passwordreport.h"
#include "mainwindow/sessionguard.h"
#include "mainwindow/vaultexchange.h"
#include "mainwindow/vaultsync.h"
#include "platform/platform.h"
#include "presentation/bannerview.h"
#include "presentation/branding.h"
#include "presentation/form8.h"
#include "presentation/frmabout.h"
#include "presentation/frmwebsite.h"
#include "presentation/modskin.h"
#include "presentation/skin.h"
#include "vault/modglobals.h"
#include "vault/vault.h"
#include "widgets/controls.h"
#include "widgets/picturebox.h"
#include "widgets/picturebutton.h"
#include "widgets/twips.h"
#include "widgets/windowfont.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>

namespace {

constexpr int ClientWidth = 9015;
constexpr int ClientHeight = 6555;
// Start-up help is not offered when the program is branded for this host.
constexpr QLatin1StringView HelpSuppressedCompany { "downloads.example.net" };

} // namespace

Form1::Form1(Vault &vault, QWidget *parent)
    : QMainWindow(parent)
    , m_vault(vault)
    , m_settings(ProgramSettings::load())
    , m_clipboard([this](const QString &text) { SetStatus(text); })
{
    setObjectName(QStringLiteral("Form1"));
    setFont(windowFont());

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    // setupUi creates the named controls used below, such as findBar, lstPass, the menus and the
    // buttons, so it has to run before any of these connections.
    setupUi(this, client);
    // Showing or hiding the bar changes the space the list gets, so the list is placed again; on
    // close, focus goes back to the list.
    connect(findBar, &FindBar::shown, this, [this] { placeList(this); });
    connect(findBar, &FindBar::closed, this, [this] {
        placeList(this);
        lstPass->setFocus();
    });
    connect(findBar, &FindBar::counted, this, &Form1::SetStatus);
    // Enter in the find box copies the password, the same as the password copy command.
    connect(findBar, &FindBar::passwordWanted, this,
            [this] { m_commands->Copy(EntryListModel::PasswordColumn); });

    // From here on the list shows the vault's store, and the commands below are given this same
    // model.
    entryModel()->follow(vault);
    m_commands = std::make_unique<EntryCommands>(EntryCommands::Context {
        vault, *entryModel(), *lstPass, *this, [this](const QString &text) { SetStatus(text); },
        [this](const QString &value, bool secret) {
            // Secrets are always cleared after the delay, and other values only when the setting
            // asks for everything to be cleared; otherwise 0 is passed. For example, a setting of
            // 30 seconds becomes 30000 ms.
            const bool clears = secret || m_settings.clipboardClearAll;
            const bool copied = m_clipboard.copied(
                value, secret, clears ? m_settings.clipboardClearSeconds * 1000 : 0);
            // This lambda runs only when something is copied, by which time m_guard has been
            // created below.
            m_guard->checkTimers();
            return copied;
        } });
    // The settings loaded in the initializer take effect here, before auto-type reads them.
    m_settings.apply();
    m_requests = new OutsideRequests(vault, this);
    connect(m_requests, &OutsideRequests::raise, this, &Form1::bringForward);
    connect(m_requests, &OutsideRequests::lock, this, &Form1::lock);
    connect(m_requests, &OutsideRequests::newEntry, this, [this] {
        // The new-entry request is deferred to the event loop, so the add dialog opens after the
        // signal's sender has returned.
        QTimer::singleShot(0, this, [this] {
            bringForward();
            m_commands->Add();
        });
    });
    m_sync = new VaultSync(vault, *mnuFile, *mnuSyncNow, this);
    connect(m_sync, &VaultSync::status, this, &Form1::SetStatus);
    // What git merged into the vault file comes in as any change made outside does.
    connect(m_sync, &VaultSync::finished, this, &Form1::checkOutsideChanges);
    m_exchange = new VaultExchange(vault, *m_commands, *this);
    m_report = new PasswordReport(vault, *lstPass, *m_commands, *this);
    connect(m_exchange, &VaultExchange::status, this, &Form1::SetStatus);
    connect(mnuImport, &QAction::triggered, m_exchange, &VaultExchange::Import);
    connect(mnuExport, &QAction::triggered, m_exchange, &VaultExchange::Export);
    m_autoType = new AutoType(vault, *m_commands, *entryModel(), *this, *mnuAutoType);
    connect(m_autoType, &AutoType::status, this, &Form1::SetStatus);
    // Auto-type takes focus in whichever window bringForward() chose.
    connect(m_autoType, &AutoType::gateWanted, this,
            [this] { m_autoType->takeFocus(bringForward()); });
    // Auto-type, and browser access below, follow the ready state of outside requests, which the
    // lock handler sets to false.
    connect(m_requests, &OutsideRequests::readyChanged, m_autoType, &AutoType::setReady);
    m_autoType->applySettings(m_settings);
    m_browser = new BrowserAccess(vault, *m_commands, *this, this);
    connect(m_browser, &BrowserAccess::raise, this, &Form1::bringForward);
    connect(m_requests, &OutsideRequests::readyChanged, m_browser, &BrowserAccess::setReady);
    m_masterPassword = new MasterPasswordCommands(vault, *m_commands, *this);
    connect(m_masterPassword, &MasterPasswordCommands::status, this, &Form1::SetStatus);
    connect(m_masterPassword, &MasterPasswordCommands::kindChanged, this, &Form1::showVaultKind);
    m_outside = new OutsideChanges(vault, *m_commands, *this);
    connect(m_outside, &OutsideChanges::status, this, &Form1::SetStatus);
    connect(m_outside, &OutsideChanges::statusAppended, this,
            [this](const QString &more) { SetStatus(statusText() + more); });

    // The seal item names what it would do: seal a legacy vault, unseal a sealed one. The vault's
    // kind changes with a seal, and with a version taken in from outside.
    connect(mnuFile, &QMenu::aboutToShow, this, &Form1::showVaultKind);
    connect(&m_vault, &Vault::entriesReplaced, this, &Form1::showVaultKind);
    connect(&m_vault, &Vault::changed, this, &Form1::showVaultKind);
    // Shows the state of the undo history once at start; later updates come from its changed
    // signal, connected in connectCommands().
    showHistory();
    connectCommands();
    setTabOrder();
    // The guard gets a callback rather than a list, so it sees the windows that are open at the
    // moment it acts.
    m_guard = new SessionGuard(
        { vault, *m_commands, *lstPass, m_clipboard, m_settings, [this] { return ownWindows(); } },
        this);
    // Before the lock, the password report and the import and export windows are closed.
    connect(m_guard, &SessionGuard::aboutToLock, this, [this] {
        m_report->close();
        m_exchange->closeWindows();
    });
    // On lock, outside requests stop, the status line is cleared and the list is hidden so no
    // entries stay visible; the gate opens only when a callback has been set.
    connect(m_guard, &SessionGuard::locked, this, [this] {
        m_requests->setReady(false);
        SetStatus(QString());
        lstPass->hide();
        setEnabled(false);
        if (m_openGate)
            m_openGate(*this);
    });
    connect(m_guard, &SessionGuard::unlocked, this, [this] {
        setEnabled(true);
        lstPass->show();
    });
    // The client size is given in twips and converted to pixels, and the menu bar's height is
    // added on top.
    resize(Twips::toPixels(ClientWidth),
           menuBar()->sizeHint().height() + Twips::toPixels(ClientHeight));
}

Form1::~Form1() = default;

void Form1::connectCommands()
{
    // Buttons and menu items are paired by position with the methods in run: 0 Add, 1 Delete, 2
    // Edit, 3 GoTo. Both lists must keep the same order.
    const QList<QPair<QAbstractButton *, QAction *>> commands = {
        { cmdAdd, mnuDataItem[0] },
        { cmdDelete, mnuDataItem[1] },
        { cmdEdit, mnuDataItem[2] },
        { cmdGoto, mnuDataItem[3] },
    };
    const std::array<void (EntryCommands::*)(), 4> run
        = { &EntryCommands::Add, &EntryCommands::Delete, &EntryCommands::Edit,
            &EntryCommands::GoTo };
    for (qsizetype i = 0; i < commands.size(); ++i) {
        // The member pointer is called through m_commands when the button or item fires.
        const auto command = [this, method = run[i]] { (m_commands.get()->*method)(); };
        connect(commands[i].first, &QAbstractButton::clicked, this, command);
        connect(commands[i].second, &QAction::triggered, this, command);
    }
    // A copy button and its menu item share an index, which is the column passed to Copy().
    for (int field = 0; field < int(cmdCopy.size()); ++field) {
        const auto copy = [this, field] { m_commands->Copy(field); };
        connect(cmdCopy[field], &QAbstractButton::clicked, this, copy);
        connect(mnuCopyItem[field], &QAction::triggered, this, copy);
    }
    connect(lstPass, &EntryListView::columnClicked, this, [this](int position) {
        // Header clicks arrive as 1-based positions, which the sort helper takes as they are.
        modListViewEnh::EnhListView_SortColumns(*lstPass, position, false);
    });
    connect(mnuFileItem[0], &QAction::triggered, this, &QWidget::close);
    connect(mnuHelpItem[0], &QAction::triggered, this, &Form1::openHelp);
    connect(mnuAboutItem[0], &QAction::triggered, this, &Form1::openAbout);
    connect(mnuChangePassword, &QAction::triggered, this, &Form1::openChangePassword);
    connect(mnuRestore, &QAction::triggered, this, &Form1::openRestore);
    connect(mnuLock, &QAction::triggered, this, &Form1::lock);
    connect(mnuSettings, &QAction::triggered, this, &Form1::openSettings);
    connect(mnuSeal, &QAction::triggered, this, &Form1::openSeal);
    connect(mnuReport, &QAction::triggered, m_report, &PasswordReport::open);
    connect(mnuFind, &QAction::triggered, this, &Form1::openFind);
    // "/" in the list opens the find bar too, as in browsers and file managers.
    auto *slash = new QShortcut(QKeySequence(Qt::Key_Slash), lstPass);
    // WidgetShortcut keeps "/" local to the list, so typing it in the find box or a dialog still
    // enters the character.
    slash->setContext(Qt::WidgetShortcut);
    connect(slash, &QShortcut::activated, this, &Form1::openFind);
    connect(mnuClearClipboard, &QAction::triggered, this, [this] { m_clipboard.clearAll(); });
    connect(mnuUndo, &QAction::triggered, this, [this] { m_commands->Undo(); });
    connect(mnuRedo, &QAction::triggered, this, [this] { m_commands->Redo(); });
    connect(&m_commands->history(), &EntryHistory::changed, this, &Form1::showHistory);
    connect(cmdWebsite, &QAbstractButton::clicked, this, &Form1::openHomepage);
}

void Form1::setTabOrder()
{
    const QList<QWidget *> order = { cmdAdd,     cmdEdit, cmdDelete,  cmdWebsite, lstPass,
                                     cmdCopy[0], cmdGoto, cmdCopy[1], cmdCopy[2] };
    // Each step links one widget to the next, chaining the whole order.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // The status bar is kept out of the Tab chain.
    StatusBar1->setFocusPolicy(Qt::NoFocus);
}

void Form1::load(QWidget *splash)
{
    // The splash window is kept so closeOtherWindows() can close it with the rest.
    m_splash = splash;
    if (Branding.useSplashIcon && splash)
        setWindowIcon(splash->windowIcon());
    setWindowTitle(tr("%1 by %2").arg(Branding.productName, Branding.companyName));
    cmdWebsite->setText(tr("Visit %1").arg(Branding.homepageUrl));
    cmdWebsite->setAccessibleName(cmdWebsite->text());

    // Column widths follow the copy buttons beneath them, in twips: the username column is 10
    // narrower and the password column 20 wider than its button.
    QHeaderView *columns = lstPass->header();
    columns->resizeSection(EntryListModel::UsernameColumn,
                           Twips::toPixels(CopyButtonWidth[0] - 10));
    columns->resizeSection(EntryListModel::PasswordColumn,
                           Twips::toPixels(CopyButtonWidth[1] + 20));
    columns->resizeSection(EntryListModel::LocationColumn, Twips::toPixels(CopyButtonWidth[2]));

    // The status panel can grow no wider than the window's frame.
    statusPanel->setMaximumWidth(frameGeometry().width());
    Controls::centreOnScreen(this);
    cmdAdd->setFocus();
}

void Form1::afterFormLoad()
{
    modIcon::ApplyWindowIcon(this, QStringLiteral("AAA"), true);
    if (Branding.skinsEnabled)
        modSkin::SkinWindow(this);
    show();
    if (Branding.bannerEnabled) {
        makeRoomForBanner(this);
        modSkin::MountBanner(wbBanner, wbPicture);
    }

    // Help opens at start only when the startup setting reads "1" and the branding company is not
    // HelpSuppressedCompany.
    if (Form8::startupSetting() == u"1" && Branding.companyName != HelpSuppressedCompany)
        openHelp();

    // The gate closes only after this window has been shown; outside changes are then checked once
    // the list's viewport is shown, and outside requests are taken from then on.
    closeGate();
    m_outside->checkOnceShown(lstPass->viewport());
    m_requests->setReady(true);
}

QWidget *Form1::bringForward()
{
    // The window to raise is chosen in order: a modal dialog, then a browser-access prompt, then a
    // visible gate, and last this window. A hidden choice is returned but not raised.
    QWidget *front = QApplication::activeModalWidget();
    if (!front)
        front = m_browser->askingWindow();
    if (!front)
        front = m_gate && m_gate->isVisible() ? m_gate.data() : this;
    if (front->isVisible())
        Controls::bringForward(front);
    return front;
}

void Form1::requestNewEntry()
{
    m_requests->take(OutsideRequests::Caller::LaterStart, OutsideRequests::Request::NewEntry);
}

void Form1::lock()
{
    // Without a gate to open again, there is no way back in: no lock.
    if (m_openGate)
        m_guard->lock();
}

bool Form1::isLocked() const
{
    return m_guard->isLocked();
}

void Form1::afterUnlock()
{
    // The guard is unlocked before the status is set and the gate is closed, matching the order
    // used after the first load.
    m_guard->unlock();
    SetStatus(m_vault.changedWhileLocked()
                  ? tr("Unlocked. The vault file was changed by another program while "
                       "Corvelle was locked; its version is shown.")
                  : tr("Unlocked"));
    closeGate();
    m_outside->checkOnceShown(lstPass->viewport());
    m_requests->setReady(true);
}

void Form1::openSettings()
{
    Controls::showOnce(
        m_settingsWindow,
        [this] {
            // The settings window is given the current settings, whether the vault is sealed, a
            // description of the browser consent held in the store and the text auto-type shows
            // when it is unavailable.
            auto *window = new frmSettings(m_settings, m_vault.isSealed(),
                                           m_browser->consent().describe(m_vault.store()),
                                           m_autoType->unavailableText());
            connect(window, &frmSettings::accepted, this,
                    [this, window](const ProgramSettings &chosen) {
                        // Accepted settings are saved and applied, the sites removed in the window
                        // lose their browser consent, and auto-type applies its part again.
                        m_settings = chosen;
                        m_settings.save();
                        m_settings.apply();
                        m_browser->consent().remove(window->removedSites());
                        m_autoType->applySettings(m_settings);
                    });
            return window;
        },
        this);
}

void Form1::showVaultKind()
{
    Form1Ui::showVaultKind(m_vault.isSealed());
}

void Form1::openSeal()
{
    m_masterPassword->openSeal();
}

void Form1::openFind()
{
    // The find bar opens only while the vault reports that it is admitted.
    if (m_vault.isAdmitted())
        findBar->open();
}

void Form1::checkTimers()
{
    m_guard->checkTimers();
}

void Form1::showHistory()
{
    Form1Ui::showHistory(m_commands->history());
}

void Form1::checkOutsideChanges()
{
    m_outside->check();
}

void Form1::openRestore()
{
    Controls::showOnce(
        m_restore, [this] { return new frmRestore(m_vault, *m_commands); }, this);
}

void Form1::closeGate()
{
    // m_gate is null when no gate is held, and nothing is closed then.
    if (m_gate)
        m_gate->close();
}

void Form1::SetStatus(const QString &message)
{
    statusPanel->setText(message);
}

QString Form1::statusText() const
{
    return statusPanel->text();
}

EntryListModel *Form1::entryModel() const
{
    return lstPass->entryModel();
}

void Form1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    applyResizeRule(this);
}

void Form1::openHelp()
{
    Controls::showOnce(m_help, &Form8::create);
}

void Form1::openChangePassword()
{
    m_masterPassword->openChangePassword();
}

void Form1::openAbout()
{
    frmAbout *about = Controls::showOnce(m_about, [this] {
        return frmAbout::create(m_vault.session().folder(), m_vault.isSealed());
    });
    // UniqueConnection keeps a reopened box from gaining a second link to the homepage.
    connect(about, &frmAbout::homepageRequested, this, &Form1::openHomepage, Qt::UniqueConnection);
}

void Form1::openHomepage()
{
    // The target is recorded before the check, so a request made while an opener exists still
    // names the website.
    linkTarget = QStringLiteral("Website");
    // While the opener is still there its load does not run again; the target stays pending.
    if (m_linkOpener)
        return;
    m_linkOpener = new frmWebsite;
    m_linkOpener->load();
}

Form8 *Form1::helpViewer() const
{
    return m_help;
}

frmAbout *Form1::aboutBox() const
{
    return m_about;
}

frmWebsite *Form1::linkOpener() const
{
    return m_linkOpener;
}

QList<QWidget *> Form1::ownWindows() const
{
    const QList<QWidget *> master = m_masterPassword->windows(); // seal, change password
    // The list may hold null entries for windows that are not open; closeOtherWindows() skips
    // them.
    return QList<QWidget *> { m_help.data(),
                              m_about.data(),
                              master[1],
                              m_restore.data(),
                              m_settingsWindow.data(),
                              master[0],
                              m_report->window(),
                              m_commands->entryDialog(),
                              m_browser->askingWindow(),
                              m_autoType->chooser() }
    + m_exchange->windows();
}

void Form1::closeOtherWindows()
{
    QList<QWidget *> windows = ownWindows();
    // The splash is closed with the program's own windows.
    windows.append(m_splash.data());
    for (QWidget *window : windows) {
        if (window)
            window->close();
    }
    if (Branding.skinsEnabled)
        modSkin::Companion().stop();
    // Also while it still waits to close itself: the homepage was handed over when it was asked.
    if (m_linkOpener)
        m_linkOpener->close();
}

void Form1::closeEvent(QCloseEvent *event)
{
    // The close is always accepted; clean-up follows, and the platform ends the program
    // afterwards.
    event->accept();
    // A password waiting to leave the clipboard leaves it now; other values stay for the
    // desktop's clipboard manager.
    m_clipboard.clearNow();
    closeOtherWindows();
    // Called only after the clipboard has been cleared and every other window closed.
    platform().endProgram();
}

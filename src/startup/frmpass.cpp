#include "startup/frmpass.h"

#include "mainwindow/form1.h"
#include "mainwindow/strengthmeter.h"
#include "platform/platform.h"
#include "presentation/branding.h"
#include "presentation/modskin.h"
#include "startup/vaultoperations.h"
#include "vault/modglobals.h"
#include "vault/vault.h"
#include "vault/vaulttext.h"
#include "widgets/capslockwarning.h"
#include "widgets/controls.h"
#include "widgets/twips.h"
#include "widgets/windowfont.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QTimer>

using namespace modGlobals;

namespace {

// Every character typed is shown as "*", as the gate always showed it.
class PasswordCharacterStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

constexpr int ClientWidth = 6825;
// The lines of a new master password's strength, in create mode.
constexpr int StrengthTwips = 480;
// Title bar and border of the classic dialog frame; the mode layouts give whole window heights.
constexpr int FrameHeight = 435;

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    QLabel *label = Controls::label(parent, name, text, geometry);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLineEdit *makePasswordBox(QWidget *parent, const char *name, const QString &accessibleName,
                           QRect geometry)
{
    QLineEdit *box = Controls::textBox(parent, name, accessibleName, geometry);
    box->setEchoMode(QLineEdit::Password);
    return box;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    QPushButton *button = Controls::placed(new QPushButton(caption, parent), name, geometry);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QString firstUseText()
{
    return QCoreApplication::translate(
               "frmPass",
               "Because this is the first time you have used %1, you will need to create a master "
               "password.  This password will be required to open the program from now on, and "
               "can not be reset.\r\n\r\nPlease enter a password that you will not forget.")
        .arg(Branding.productName);
}

} // namespace

frmPass::frmPass(Form1 &main)
    : QWidget(nullptr, Controls::DialogFlags)
    , m_main(&main)
{
    setObjectName(QStringLiteral("frmPass"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Password Required"));
    setFont(windowFont());

    SkinLabel1 = makeLabel(this, "SkinLabel1", tr("Please enter your password"),
                           Twips::rect(120, 60, 6615, 315));
    SkinLabel2 = makeLabel(this, "SkinLabel2", tr("Password:"), Twips::rect(120, 540, 915, 255));
    txtPass = makePasswordBox(this, "txtPass", tr("Password"), Twips::rect(1740, 480, 4995, 315));
    SkinLabel3
        = makeLabel(this, "SkinLabel3", tr("Retype Password:"), Twips::rect(120, 2460, 1935, 255));
    txtPass2 = makePasswordBox(this, "txtPass2", tr("Retype Password"),
                               Twips::rect(1740, 2400, 4995, 315));
    cmdOK = makeButton(this, "cmdOK", tr("Ok"), Twips::rect(4500, 1260, 1095, 495));
    cmdCancel = makeButton(this, "cmdCancel", tr("Cancel"), Twips::rect(5700, 1260, 1035, 495));
    Controls::fitButtonRow({ cmdOK, cmdCancel });
    Controls::fitLabels({ { SkinLabel2, txtPass } });
    SkinLabel2->setBuddy(txtPass);
    SkinLabel3->setBuddy(txtPass2);
    // Left of the buttons, where both modes leave room.
    lblCapsLock = new CapsLockWarning(this);
    lblCapsLock->setGeometry(Twips::rect(120, 1320, 4260, 255));
    lblCapsLock->watch(txtPass);
    lblCapsLock->watch(txtPass2);
    // A new master password's strength, in create mode, under the buttons.
    strength = new StrengthMeter(txtPass, this);
    strength->hide();
    // Made after the boxes, so that it goes after them when the gate is destroyed.
    auto *asterisks = new PasswordCharacterStyle;
    asterisks->setParent(this);
    txtPass->setStyle(asterisks);
    txtPass2->setStyle(asterisks);

    QWidget::setTabOrder(cmdOK, cmdCancel);
    QWidget::setTabOrder(cmdCancel, txtPass);
    QWidget::setTabOrder(txtPass, txtPass2);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Whenever the main window is shown while the gate waits, it is hidden again a moment later:
    // the timer runs only then, so the waiting gate wakes nothing.
    Timer1->setInterval(100);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &frmPass::hideMainWindow);
    if (m_main)
        m_main->installEventFilter(this);
    watchMainWindow(true);

    // At a lock's gate, the first letters typed have room made for the entries ahead of Enter.
    connect(txtPass, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_locking && m_main && !text.isEmpty() && !std::exchange(m_madeRoom, true))
            m_main->vault().makeRoomToUnlock();
    });
    connect(cmdOK, &QPushButton::clicked, this, &frmPass::okAction);
    connect(txtPass, &QLineEdit::returnPressed, this, &frmPass::okAction);
    connect(txtPass2, &QLineEdit::returnPressed, this, &frmPass::okAction);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPass::endProgram);
}

void frmPass::open(Form1 &main)
{
    auto *gate = new frmPass(main);
    main.setGate(gate);
    gate->load();
    gate->show();
    gate->txtPass->setFocus();
}

namespace {

// The next lock's gate, made ahead of time.
QPointer<frmPass> &preparedGate()
{
    static QPointer<frmPass> gate;
    return gate;
}

} // namespace

void frmPass::prepareForLock(Form1 &main)
{
    if (preparedGate())
        return;
    PassMode = false;
    auto *gate = new frmPass(main);
    gate->m_locking = true;
    gate->watchMainWindow(false);
    gate->load();
    // Its window is made now, hidden: showing it later only maps it.
    gate->winId();
    preparedGate() = gate;
}

void frmPass::openForLock(Form1 &main)
{
    PassMode = false;
    frmPass *gate = preparedGate();
    preparedGate() = nullptr;
    if (!gate || gate->m_main != &main) {
        gate = new frmPass(main);
        gate->m_locking = true;
        gate->watchMainWindow(false);
        gate->load();
    }
    main.setGate(gate);
    gate->show();
    gate->raise();
    gate->activateWindow();
    gate->txtPass->setFocus();
}

void frmPass::watchMainWindow(bool watching)
{
    m_watchingMain = watching;
    if (watching)
        Timer1->start();
    else
        Timer1->stop();
}

bool frmPass::eventFilter(QObject *watched, QEvent *event)
{
    // The kind of event first: while the main window is being destroyed it is no Form1 any more,
    // and comparing it with the pointer to one would cast it as one.
    if (event->type() == QEvent::Show && m_watchingMain && watched == m_main)
        Timer1->start();
    return QWidget::eventFilter(watched, event);
}

void frmPass::hideMainWindow()
{
    // A lock's gate leaves the main window as it is: it has hidden what it shows.
    if (m_main && !m_locking)
        m_main->hide();
}

void frmPass::load()
{
    hideMainWindow();
    TryCount = 0;
    setFixedWidth(Twips::toPixels(ClientWidth));
    if (PassMode)
        layOutCreateMode();
    else
        layOutVerifyMode();
    Controls::centreOnScreen(this);

    raise();
    platform().setTopmost(this, true);
    if (!m_locking)
        QCoreApplication::processEvents();
    txtPass->clear();
    if (Branding.skinsEnabled)
        modSkin::SkinWindow(this);
}

void frmPass::layOutCreateMode()
{
    SkinLabel1->setText(firstUseText());
    SkinLabel1->resize(SkinLabel1->width(), Twips::toPixels(1500));
    setTop(txtPass, 1700);
    const int retypeTop = Twips::fromPixels(txtPass->height()) + 1700 + 60;
    setTop(txtPass2, retypeTop);
    const int buttonTop = retypeTop + Twips::fromPixels(txtPass2->height()) + 60;
    setTop(cmdOK, buttonTop);
    setTop(cmdCancel, buttonTop);
    setTop(lblCapsLock, buttonTop + 60);
    strength->setGeometry(
        Twips::rect(120, buttonTop + Twips::fromPixels(cmdOK->height()) + 30, 6615, 450));
    strength->show();
    setTop(SkinLabel3, retypeTop);
    SkinLabel3->show();
    setTop(SkinLabel2, 1700);
    txtPass2->show();
    // Taller than it always was by the strength's lines under the buttons.
    setWindowHeight(buttonTop + Twips::fromPixels(cmdOK->height()) + 60 + 500 + StrengthTwips);
}

void frmPass::layOutVerifyMode()
{
    setWindowHeight(1845);
    SkinLabel1->setText(tr("Please enter your password"));
    setTop(txtPass, 360);
    setTop(cmdOK, 780);
    setTop(cmdCancel, 780);
    setTop(lblCapsLock, 840);
    SkinLabel3->hide();
    setTop(SkinLabel2, 360);
    txtPass2->hide();
}

void frmPass::setWindowHeight(int twips)
{
    setFixedHeight(Twips::toPixels(twips - FrameHeight));
}

void frmPass::setTop(QWidget *control, int twips)
{
    control->move(control->x(), Twips::toPixels(twips));
}

void frmPass::okAction()
{
    if (PassMode)
        createPassword();
    else
        verifyPassword();
}

void frmPass::createPassword()
{
    const QString password = txtPass->text();
    if (password.size() < VaultText::MinimumMasterPassword) {
        tellFromBelow(VaultText::masterPasswordProblem(password));
        return;
    }
    if (txtPass2->text() != password) {
        tellFromBelow(tr("Your passwords did not match.  Please try again."));
        txtPass2->clear();
        txtPass->clear();
        return;
    }
    if (const QString problem = VaultText::masterPasswordProblem(password); !problem.isEmpty()) {
        tellFromBelow(problem);
        return;
    }

    watchMainWindow(false);
    // Nothing stored: the gate stays, with what was typed, for another try or Cancel.
    if (!m_main || !WriteFirstPassword(*m_main, password))
        watchMainWindow(true);
}

frmPass::Verdict frmPass::passwordOpensVault(const QString &typed)
{
    if (!m_main)
        return Verdict::Wrong;
    Vault &vault = m_main->vault();
    // Opening a sealed vault derives its key, which takes a moment: the gate shows it is busy,
    // and what is typed or clicked meanwhile reaches a disabled gate and is dropped rather than
    // taken as another try.
    const bool deriving = vault.isSealed();
    if (deriving) {
        setEnabled(false);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        QCoreApplication::processEvents();
    }
    const Vault::Admission admission = vault.admit(typed);
    if (deriving) {
        QCoreApplication::processEvents();
        QGuiApplication::restoreOverrideCursor();
        setEnabled(true);
    }
    switch (admission) {
    case Vault::Admission::Admitted:
        return Verdict::Admitted;
    case Vault::Admission::Wrong:
        return Verdict::Wrong;
    case Vault::Admission::Refused:
        break;
    }
    MsgBox(this,
           FileFailureText(FileAction::Open, vault.path(), vault.errorString(),
                           tr("The program will close now without changing the "
                              "file.")));
    endProgram();
    return Verdict::Ended;
}

void frmPass::verifyPassword()
{
    const Verdict verdict = passwordOpensVault(txtPass->text());
    if (verdict == Verdict::Ended)
        return;
    if (verdict == Verdict::Admitted) {
        watchMainWindow(false);
        txtPass->clear();
        if (m_main)
            LoadVault(*m_main);
        return;
    }
    const auto answer = MsgBox(this, modGlobals::WrongPasswordText(), tr("Incorrect Password"),
                               QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry);
    if (answer != QMessageBox::Retry) {
        endProgram();
        return;
    }
    if (++TryCount == 3) {
        MsgBox(this, tr("Only 3 tries allowed.  Click Ok to close."));
        endProgram();
        return;
    }
    txtPass->clear();
}

void frmPass::tellFromBelow(const QString &text)
{
    platform().setTopmost(this, false);
    MsgBox(this, text);
    platform().setTopmost(this, true);
}

void frmPass::endProgram()
{
    watchMainWindow(false);
    platform().endProgram();
}

void frmPass::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_painted)
        return;
    m_painted = true;
    // Once the gate is on the screen, the entries are read and decoded on a thread of their own
    // while the user types: a large vault delays neither the gate nor the typing.
    if (m_main && !PassMode)
        QTimer::singleShot(0, m_main, [main = m_main] {
            if (main)
                main->vault().prefetch();
        });
}

void frmPass::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (!m_main || !m_main->vault().isAdmitted())
        platform().endProgram();
}

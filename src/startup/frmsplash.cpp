/*
 * Shows the splash picture while the program starts, then hands over to the main window. The
 * constructor makes the picture and the tick timer; load fits the window to the picture, loads
 * branding, applies the splash's own skin when enabled and starts ticking; tick then loads and
 * shows the main window and hides the splash.
 */
#include "startup/frmsplash.h"

#include "mainwindow/form1.h"
#include "platform/pictures.h"
#include "platform/platform.h"
#include "presentation/branding.h"
#include "presentation/modskin.h"
#include "presentation/skin.h"
#include "startup/vaultoperations.h"
#include "widgets/controls.h"

#include <QIcon>
#include <QLabel>
#include <QTimer>

namespace {

constexpr QSize PictureSize(476, 316);

} // namespace

frmSplash::frmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , skn(std::make_unique<Skin>())
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowIcon(iconGroup(QStringLiteral("AAA")));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(QRect(QPoint(0, 0), PictureSize));
    Image1->setPixmap(Pictures::pixmap(QStringLiteral(":/pictures/splash.svg"), PictureSize));
    Image1->setAccessibleName(tr("Corvelle is starting"));

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(TickMilliseconds);
    connect(Timer2, &QTimer::timeout, this, &frmSplash::tick);
}

frmSplash::~frmSplash() = default;

void frmSplash::load()
{
    setFixedSize(Image1->size());
    LoadBranding();
    if (Branding.skinsEnabled) {
        // The current skin and the companion keep a raw pointer to skn, which the splash owns, so
        // the splash must outlive their use of it.
        modSkin::CurrentSkin = skn.get();
        modSkin::SkinWindow(this);
        modSkin::Companion().setSkin(skn.get());
        modSkin::Companion().start();
    }
    Controls::centreOnScreen(this);
    Timer2->start();
}

Form1 *frmSplash::mainWindow() const
{
    return m_mainWindow;
}

void frmSplash::tick()
{
    intTemp += 2;
    // intTemp goes 2, 4, … 150, so the 75th tick, about 75 × 16 ms ≈ 1.2 s, loads the main window;
    // stopping the timer there keeps it from loading twice.
    if (intTemp != 150)
        return;
    Timer2->stop();
    m_mainWindow = modGlobals::LoadMainWindow(this);
    if (m_startRequest == RunningProgram::Request::NewEntry)
        m_mainWindow->requestNewEntry();
    m_mainWindow->show();
    hide();
}

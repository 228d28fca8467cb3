/*
 * Checks the splash screen's start-up. load() reads the branding and, when skins are switched on,
 * sets up the skin; Timer2 then ticks until the splash builds the main window, which opens the
 * password gate while the splash hides. gateOf reaches the gate through the splash's main window,
 * and mainWindowCount counts top-level Form1 windows so a test can see that exactly one is made.
 */
#include "mainwindow/form1.h"
#include "presentation/branding.h"
#include "presentation/modskin.h"
#include "presentation/skin.h"
#include "startup/frmpass.h"
#include "startup/frmsplash.h"
#include "support/fixturetest.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Returns null until the main window exists, so QTRY checks can poll on it.
frmPass *gateOf(const frmSplash *splash)
{
    return splash->mainWindow() ? qobject_cast<frmPass *>(splash->mainWindow()->gate()) : nullptr;
}

} // namespace

class tst_frmSplash : public FixtureTest
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void startUpOrder();
    void verifyModeAndCancel();
    void skinnedSplash();

private:
    int mainWindowCount() const;
};

// Branding is reset after the fixture's own set-up, so the values checked come from the splash's
// load and not from an earlier test.
void tst_frmSplash::init()
{
    FixtureTest::init();
    // The splash loads the branding itself.
    Branding = BrandingSettings();
}

int tst_frmSplash::mainWindowCount() const
{
    int count = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        count += qobject_cast<Form1 *>(window) ? 1 : 0;
    return count;
}

// No main window exists while the timer runs. Once it appears, intTemp stands at 150 and Timer2
// has stopped. The wait of 100 ms then shows that no second main window is made and that intTemp
// does not move.
void tst_frmSplash::startUpOrder()
{
    auto *splash = new frmSplash;
    splash->load();
    splash->show();
    QCOMPARE(splash->size(), QSize(476, 316));
    QVERIFY(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(Branding.productName, u"Corvelle"_qs);
    QVERIFY(!Branding.skinsEnabled);
    QVERIFY(!modSkin::CurrentSkin);
    QVERIFY(splash->Timer2->isActive());
    QCOMPARE(splash->Timer2->interval(), frmSplash::TickMilliseconds);
    QCOMPARE(mainWindowCount(), 0);

    QTRY_VERIFY_WITH_TIMEOUT(splash->mainWindow(), 5000);
    QCOMPARE(splash->intTemp, 150);
    QVERIFY(!splash->Timer2->isActive());
    QCOMPARE(splash->mainWindow()->windowTitle(), u"Corvelle by Corvelle Software"_qs);
    QCOMPARE(splash->mainWindow()->windowIcon().cacheKey(), splash->windowIcon().cacheKey());
    // With no vault the gate opens in create mode, naming the product.
    QVERIFY(gateOf(splash));
    QVERIFY(gateOf(splash)->SkinLabel1->text().contains(u"used Corvelle,"_qs));
    QVERIFY(QApplication::topLevelWidgets().contains(splash));
    // Hidden rather than destroyed: the splash is still a top-level widget.
    QVERIFY(splash->isHidden());

    QTest::qWait(100);
    QCOMPARE(mainWindowCount(), 1);
    QCOMPARE(splash->intTemp, 150);
}

// A vault holding a password sends the splash's gate into verify mode. Cancel ends the program and
// leaves the file as it was.
void tst_frmSplash::verifyModeAndCancel()
{
    m_fixture->writeVault(VaultFixture::line(u"master"_qs));
    auto *splash = new frmSplash;
    splash->load();
    QTRY_VERIFY_WITH_TIMEOUT(gateOf(splash), 5000);
    QCOMPARE(gateOf(splash)->SkinLabel1->text(), u"Please enter your password"_qs);
    QTest::mouseClick(gateOf(splash)->cmdCancel, Qt::LeftButton);
    QVERIFY(m_fixture->desktop.programEnded());
    QCOMPARE(m_fixture->vaultBytes(), VaultFixture::line(u"master"_qs));
}

void tst_frmSplash::skinnedSplash()
{
    // With the switch on, load() enables skins, makes the splash's skn the current skin and starts
    // the companion on it.
    versionInformation().skinsSwitch = true;
    auto *splash = new frmSplash;
    splash->load();
    QVERIFY(Branding.skinsEnabled);
    QCOMPARE(modSkin::CurrentSkin, splash->skn.get());
    QCOMPARE(splash->property("skin").toString(), u"Standard Skin"_qs);
    QVERIFY(modSkin::Companion().isRunning());
    QCOMPARE(modSkin::Companion().skin(), splash->skn.get());

    // Every window that loads after the splash takes the skin, the gate among them.
    QTRY_VERIFY_WITH_TIMEOUT(splash->mainWindow(), 5000);
    QCOMPARE(gateOf(splash)->property("skin").toString(), u"Standard Skin"_qs);
    // The skin companion stops when the main window closes.
    splash->mainWindow()->close();
    QVERIFY(!modSkin::Companion().isRunning());
    QVERIFY(m_fixture->desktop.programEnded());
}

QTEST_MAIN(tst_frmSplash)
#include "tst_frmsplash.moc"

/*
 * Checks modSkin, which skins windows and places the banner on the main window. It keeps global
 * state: CurrentSkin, the skin applied by SkinWindow, and BannerBox, the panel that takes the
 * banner. Tests that set CurrentSkin clear it again. With the shipped Branding, nothing is skinned
 * and the banner stays hidden. ColorControls recolours child controls by their kind. SkinWindow
 * applies the current skin's colours and names the skin in a "skin" property. When Branding's
 * banner switch is on and loaded, login moves the banner into a panel and pushes the entry list
 * down.
 */
#include "mainwindow/entrylistview.h"
#include "mainwindow/form1.h"
#include "presentation/bannerview.h"
#include "presentation/branding.h"
#include "presentation/modskin.h"
#include "presentation/skin.h"
#include "startup/frmpass.h"
#include "support/fixturetest.h"
#include "widgets/picturebox.h"
#include "widgets/picturebutton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class tst_modSkin : public FixtureTest
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void shippedBrandingChangesNothing();
    void colorControlsTable();
    void skinWindowSteps();
    void bannerOnMainWindow();

private:
};

void tst_modSkin::init()
{
    FixtureTest::init();
    m_fixture->writeVault(VaultFixture::line(u"master"_qs));
}

void tst_modSkin::shippedBrandingChangesNothing()
{
    Form1 *form = m_fixture->openWithPassword(u"master"_qs);
    QVERIFY(!Branding.skinsEnabled && !Branding.bannerEnabled);
    QCOMPARE(Branding.bannerUrl, u"http://"_qs);
    QVERIFY(!modSkin::CurrentSkin);
    QVERIFY(!modSkin::CompanionExists());
    QVERIFY(!form->property("skin").isValid());
    QVERIFY(form->wbBanner->isHidden() && form->wbPicture->isHidden());
    QVERIFY(form->wbBanner->address().isEmpty());
    // Without a banner the list sits at y 132. The banner test expects 198.
    QCOMPARE(form->lstPass->y(), 132);
    form->close();
    // Closing the window still leaves no companion behind.
    QVERIFY(!modSkin::CompanionExists());
}

void tst_modSkin::colorControlsTable()
{
    QWidget window;
    // Sets the object name and returns the control, so each control is made and named on one line.
    const auto named = [&](QWidget *control, const char *name) {
        control->setObjectName(QLatin1StringView(name));
        return control;
    };
    QWidget *button = named(new PictureButton(u"Go"_qs, u"goto"_qs, &window), "button");
    QWidget *box = named(new QLineEdit(&window), "box");
    QWidget *list = named(new EntryListView(&window), "list");
    QWidget *picture = named(new PictureBox(&window), "picture");
    QWidget *label = named(new QLabel(u"plain"_qs, &window), "label");
    QWidget *lowerCase = named(new QLineEdit(&window), "lowerCase");
    // A control whose controlType property is "textbox" keeps its Base colour, as checked at the
    // end.
    lowerCase->setProperty("controlType", u"textbox"_qs);

    // Three distinct colours show which argument reached which palette role.
    const QColor background(1, 2, 3), text(4, 5, 6), panel(7, 8, 9);
    const QPalette before = box->palette();
    modSkin::ColorControls(&window, background, text, panel);

    // Buttons take the background for their face but keep their text colour.
    QCOMPARE(button->palette().color(QPalette::Button), background);
    QCOMPARE(button->palette().color(QPalette::ButtonText), before.color(QPalette::ButtonText));
    QCOMPARE(box->palette().color(QPalette::Base), background);
    QCOMPARE(box->palette().color(QPalette::Text), text);
    // Line edits and the entry list take the background as Base and the text colour as Text.
    QCOMPARE(list->palette().color(QPalette::Base), background);
    QCOMPARE(list->palette().color(QPalette::Text), text);
    // Picture boxes take the panel colour. A plain label is left alone.
    QCOMPARE(picture->palette().color(QPalette::Window), panel);
    QCOMPARE(label->palette().color(QPalette::Window), before.color(QPalette::Window));
    QCOMPARE(lowerCase->palette().color(QPalette::Base), before.color(QPalette::Base));
}

void tst_modSkin::skinWindowSteps()
{
    Skin skin;
    modSkin::CurrentSkin = &skin;
    QWidget window;
    auto *box = new QLineEdit(&window);
    box->setObjectName(u"box"_qs);
    window.resize(100, 50);

    modSkin::SkinWindow(&window);
    // The default Skin gives boxes the base colour (0xdf, 0xe8, 0xea) and names itself "Standard
    // Skin". On this desktop no mask is set.
    QCOMPARE(box->palette().color(QPalette::Base), QColor(0xdf, 0xe8, 0xea));
    QCOMPARE(window.property("skin").toString(), u"Standard Skin"_qs);
    QVERIFY(window.mask().isEmpty());

    // A skin without colours skips the colour pass. This desktop is never the newer system whose
    // windows take the region step, so it is tried on its own.
    QWidget other;
    auto *otherBox = new QLineEdit(&other);
    otherBox->setObjectName(u"box"_qs);
    const QColor original = otherBox->palette().color(QPalette::Base);
    Skin broken;
    // A broken skin has no colours, so SkinWindow leaves the palette untouched.
    broken.setBroken(true);
    modSkin::CurrentSkin = &broken;
    other.resize(100, 50);
    modSkin::SkinWindow(&other);
    QCOMPARE(otherBox->palette().color(QPalette::Base), original);
    QVERIFY(other.mask().isEmpty());
    // This desktop is not the newer system, so the region step is called directly.
    QVERIFY(!modSkin::IsNt6OrLater());
    modSkin::ResetWindowRegion(&other);
    // The region spans 15 times the frame's width and height, e.g. a frame 100 wide gives a region
    // 1500 wide.
    QCOMPARE(other.mask().boundingRect(),
             QRect(0, 0, other.frameGeometry().width() * 15, other.frameGeometry().height() * 15));
    // Cleared so that later tests see no current skin.
    modSkin::CurrentSkin = nullptr;
}

void tst_modSkin::bannerOnMainWindow()
{
    // The margin is 20 in pixels and 280 in twips. Any other unit gets the twip value.
    QCOMPARE(modSkin::BannerMargin(modSkin::ScaleUnit::Pixel), 20);
    QCOMPARE(modSkin::BannerMargin(modSkin::ScaleUnit::Twip), 280);
    QCOMPARE(modSkin::BannerMargin(modSkin::ScaleUnit::Other), 280);

    versionInformation().bannerSwitch = true;
    // Setting bannerSwitch and reloading the branding turns the banner on for this test.
    LoadBranding();
    Form1 *form = m_fixture->startMainWindow();
    const int heightBefore = form->frameGeometry().height();
    const QRect bannerBefore = form->wbBanner->geometry();
    form->show();
    m_fixture->gate()->txtPass->setText(u"master"_qs);
    // Logging in through the password window's field and OK button is what places the banner.
    QTest::mouseClick(m_fixture->gate()->cmdOK, Qt::LeftButton);

    QVERIFY(modSkin::BannerBox);
    QCOMPARE(modSkin::BannerBox->objectName(), u"picBox"_qs);
    // The panel keeps the banner's top-left corner and height and is 19 narrower.
    QCOMPARE(
        modSkin::BannerBox->geometry(),
        QRect(bannerBefore.topLeft(), QSize(bannerBefore.width() - 19, bannerBefore.height())));
    // The banner is moved into the panel at its origin and shown, while wbPicture stays hidden.
    QCOMPARE(form->wbBanner->parentWidget(), modSkin::BannerBox);
    QCOMPARE(form->wbBanner->pos(), QPoint(0, 0));
    QVERIFY(!form->wbBanner->isHidden());
    QVERIFY(form->wbPicture->isHidden());
    QCOMPARE(form->wbBanner->address(), u"http://"_qs);
    // The list and the window make room: 945 + 50 twips.
    QCOMPARE(form->lstPass->y(), 198);
    // The window grows by the same 66 that the list moves down, from 132 to 198.
    QCOMPARE(form->frameGeometry().height(), heightBefore + 66);
}

QTEST_MAIN(tst_modSkin)
#include "tst_modskin.moc"

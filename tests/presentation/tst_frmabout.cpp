/*
 * Checks the About box frmAbout, opened from the main window's About menu, and the website links.
 * init starts every test with a vault unlocked by "master". Labels are filled from the shared
 * versionInformation record, so a test edits it before opening the box. Clicking the website link,
 * or the main window's cmdWebsite, opens the homepage through the fixture's desktop, which lists
 * every URL it was asked to open. A linkOpener with a one-second timer stops a second activation
 * from opening it again.
 */
#include "mainwindow/form1.h"
#include "presentation/branding.h"
#include "presentation/frmabout.h"
#include "presentation/frmwebsite.h"
#include "support/fixturetest.h"
#include "widgets/linklabel.h"
#include "widgets/picturebutton.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <QTimer>

class tst_frmAbout : public FixtureTest
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void showsTheVersionInformation();
    void homepageScheme_data();
    void homepageScheme();
    void twoClicksWithinASecondOpenOnce();
    void exitRightAfterTheWebsiteButton();
    void skinLabels();

private:
    frmAbout *openAbout();
    Form1 *m_form = nullptr;
};

void tst_frmAbout::init()
{
    FixtureTest::init();
    m_fixture->writeVault(VaultFixture::line(u"master"_qs));
    m_form = m_fixture->openWithPassword(u"master"_qs);
}

frmAbout *tst_frmAbout::openAbout()
{
    // The first About menu item opens the box, and aboutBox returns it, or null once it is gone.
    m_form->mnuAboutItem[0]->trigger();
    return m_form->aboutBox();
}

void tst_frmAbout::showsTheVersionInformation()
{
    // A reference is returned, so these edits show in the next About box.
    VersionInformation &version = versionInformation();
    version.major = 1;
    version.minor = 2;
    frmAbout *about = openAbout();
    QVERIFY(about && about->isVisible());
    QCOMPARE(about->windowTitle(), u"About Corvelle"_qs);
    QCOMPARE(about->Label1->text(), u"Corvelle"_qs);
    QCOMPARE(about->Label2->text(), u"Version:"_qs);
    // The version is major "." minor with no padding: 1 and 2 give "1.2", and later 10 and 0 give
    // "10.0".
    QCOMPARE(about->lblVersion->text(), u"1.2"_qs);
    QCOMPARE(about->Label3->text(), u"Owned By:"_qs);
    QCOMPARE(about->lblCompany->text(), u"Corvelle Software"_qs);
    QCOMPARE(about->Label4->text(), u"Website:"_qs);
    QCOMPARE(about->lblWebsite->text(), u"corvelle.example.org"_qs);
    QVERIFY(about->Label5->text().startsWith(u"Your entries are kept in "_qs
                                             + m_fixture->vaultPath() + u". "_qs));
    // A screen reader hears each value, tied to its caption.
    const QList<QPair<QLabel *, QLabel *>> captioned = {
        { about->Label2, about->lblVersion },
        { about->Label3, about->lblCompany },
        { about->Label4, about->lblWebsite },
    };
    // For each pair, the value's accessible name equals its text, and the caption has exactly one
    // Labelled relation, which points at that value.
    for (const auto &[caption, value] : captioned) {
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(value);
        QCOMPARE(reader->text(QAccessible::Name), value->text());
        const auto relations
            = QAccessible::queryAccessibleInterface(caption)->relations(QAccessible::Labelled);
        QCOMPARE(relations.size(), 1);
        QCOMPARE(relations[0].first->object(), value);
    }
    about->close();
    // The box must be gone before it is reopened with the new version numbers.
    QTRY_VERIFY(!m_form->aboutBox());

    version.major = 10;
    version.minor = 0;
    QCOMPARE(openAbout()->lblVersion->text(), u"10.0"_qs);
}

void tst_frmAbout::homepageScheme_data()
{
    QTest::addColumn<QString>("homepage");
    QTest::addColumn<QString>("opened");
    QTest::newRow("bare domain") << u"corvelle.example.org"_qs << u"http://corvelle.example.org"_qs;
    QTest::newRow("https in capitals") << u"HTTPS://x.example"_qs << u"HTTPS://x.example"_qs;
    QTest::newRow("http inside") << u"see Http://x.example"_qs << u"see Http://x.example"_qs;
}

void tst_frmAbout::homepageScheme()
{
    QFETCH(QString, homepage);
    QFETCH(QString, opened);
    // The homepage is taken from the comments field.
    versionInformation().comments = homepage;
    QTest::mouseClick(openAbout()->lblWebsite, Qt::LeftButton);
    QCOMPARE(m_fixture->desktop.openedUrls, QStringList { opened });
    QVERIFY(linkTarget.isEmpty());
}

void tst_frmAbout::twoClicksWithinASecondOpenOnce()
{
    auto &opened = m_fixture->desktop.openedUrls;
    frmAbout *about = openAbout();
    QTest::mouseClick(about->lblWebsite, Qt::LeftButton);
    QVERIFY(m_form->linkOpener());
    // The opener holds off repeat activations for 1000 ms.
    QCOMPARE(m_form->linkOpener()->Timer1->interval(), 1000);
    // A Return within that second opens nothing more but sets linkTarget to "Website".
    QTest::keyClick(about->lblWebsite, Qt::Key_Return);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(linkTarget, u"Website"_qs);

    // Once the timer ends the opener, the next activation opens the page again and leaves
    // linkTarget empty.
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->linkOpener(), 3000);
    QTest::mouseClick(m_form->cmdWebsite, Qt::LeftButton);
    QCOMPARE(opened,
             QStringList({ u"http://corvelle.example.org"_qs, u"http://corvelle.example.org"_qs }));
    QVERIFY(linkTarget.isEmpty());
}

void tst_frmAbout::exitRightAfterTheWebsiteButton()
{
    QTest::mouseClick(m_form->cmdWebsite, Qt::LeftButton);
    QVERIFY(m_form->linkOpener());
    // The first File menu item ends the program while the opener is still pending. The page stays
    // opened once, and the opener is still cleared.
    m_form->mnuFileItem[0]->trigger();
    QVERIFY(m_fixture->desktop.programEnded());
    QCOMPARE(m_fixture->desktop.openedUrls.size(), 1);
    QTRY_VERIFY(!m_form->linkOpener());
}

void tst_frmAbout::skinLabels()
{
    frmAbout *about = openAbout();
    // Without skins there is one skin label. With skinsEnabled there are nine.
    QCOMPARE(about->SkinLabel1.size(), 1);
    about->close();
    QTRY_VERIFY(!m_form->aboutBox());

    Branding.skinsEnabled = true;
    about = openAbout();
    // One per label, in the window's order, copied and left in place.
    QCOMPARE(about->SkinLabel1.size(), 9);
    QCOMPARE(about->SkinLabel1[1]->text(), u"Corvelle"_qs);
    QCOMPARE(about->SkinLabel1[1]->geometry(), about->Label1->geometry());
    QCOMPARE(about->SkinLabel1[1]->font(), about->Label1->font());
    QVERIFY(!about->Label1->isHidden());
    // Index 1 copies Label1's text, geometry and font while Label1 stays visible. Index 0 is
    // hidden.
    QVERIFY(about->SkinLabel1[0]->isHidden());
}

QTEST_MAIN(tst_frmAbout)
#include "tst_frmabout.moc"

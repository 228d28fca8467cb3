/*
 * Checks the help viewer Form8 as reached from the main window Form1. Each test's init starts from
 * a fresh fixture holding a vault whose password is "master" and a small RTF help document. start
 * opens the main window with that password. Whether the viewer opens at startup depends on the
 * stored showHelp setting. Its checkbox writes that setting, and the menu always opens a single
 * viewer. Further tests cover a missing document, a document installed under share/corvelle, and a
 * translated document that is preferred when a German translation is loaded.
 */
#include "mainwindow/form1.h"
#include "platform/translations.h"
#include "presentation/branding.h"
#include "presentation/form8.h"
#include "support/fixturetest.h"

#include <QCheckBox>
#include <QScopeGuard>
#include <QTest>
#include <QTextBrowser>
#include <QTranslator>

namespace {

// The settings map in the fixture's desktop is keyed by this composed name.
const QString ShowHelp
    = ScriptedPlatform::settingKey(u"Corvelle"_qs, u"Settings"_qs, u"showHelp"_qs);

} // namespace

class tst_Form8 : public FixtureTest
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void opensAtStartupUntilCleared();
    void storedValuesAtStartup_data();
    void storedValuesAtStartup();
    void missingDocumentShowsNothing();
    void installedDocumentIsFound();
    void translatedDocumentIsPreferred();
    void singleWindow();

private:
    Form1 *start();
};

void tst_Form8::init()
{
    FixtureTest::init();
    m_fixture->writeVault(VaultFixture::line(u"master"_qs));
    // The bold group and \par give two plain-text lines: "Corvelle help" and "second".
    m_fixture->writeHelp("{\\rtf1 {\\b Corvelle} help\\par second}");
}

Form1 *tst_Form8::start()
{
    return m_fixture->openWithPassword(u"master"_qs);
}

void tst_Form8::opensAtStartupUntilCleared()
{
    auto &settings = m_fixture->desktop.settings;
    Form1 *form = start();
    QVERIFY(form->helpViewer());
    Form8 *viewer = form->helpViewer();
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->windowTitle(), u"Readme/Help"_qs);
    QCOMPARE(viewer->rtf1->toPlainText(), u"Corvelle help\nsecond"_qs);
    QVERIFY(viewer->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(viewer->Check1->text(), u"Show at Startup"_qs);
    QCOMPARE(viewer->Check1->checkState(), Qt::Checked);
    // With nothing stored, the first start both opens the viewer and stores "1".
    QCOMPARE(settings.value(ShowHelp), u"1"_qs);

    // Each click toggles the stored value between "0" and "1". The third click leaves "0" for the
    // next start.
    QTest::mouseClick(viewer->Check1, Qt::LeftButton);
    QCOMPARE(settings.value(ShowHelp), u"0"_qs);
    QTest::mouseClick(viewer->Check1, Qt::LeftButton);
    QCOMPARE(settings.value(ShowHelp), u"1"_qs);
    QTest::mouseClick(viewer->Check1, Qt::LeftButton);
    viewer->close();
    // QTRY_VERIFY keeps processing events until the closed viewer is no longer reported.
    QTRY_VERIFY(!form->helpViewer());

    // The next start does not open it; the menu shows the box cleared.
    m_fixture.reset();
    init();
    // The new fixture starts with empty settings, so the "0" the last click stored is put back by
    // hand.
    m_fixture->desktop.settings.insert(ShowHelp, u"0"_qs);
    form = start();
    QVERIFY(!form->helpViewer());
    // The first Help menu item opens the viewer on demand even when startup did not.
    form->mnuHelpItem[0]->trigger();
    QVERIFY(form->helpViewer() && form->helpViewer()->isVisible());
    QCOMPARE(form->helpViewer()->Check1->checkState(), Qt::Unchecked);
}

void tst_Form8::storedValuesAtStartup_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("opensAtStartup");
    QTest::addColumn<Qt::CheckState>("state");
    // None of these values opens the viewer at startup, not even " 1" with its leading blank. Each
    // still gives the box a definite state: "2" greyed, " 1" checked, and anything else unchecked.
    QTest::newRow("greyed") << u"2"_qs << false << Qt::PartiallyChecked;
    QTest::newRow("not a number") << u"yes"_qs << false << Qt::Unchecked;
    QTest::newRow("out of range") << u"7"_qs << false << Qt::Unchecked;
    QTest::newRow("1 with a blank") << u" 1"_qs << false << Qt::Checked;
}

void tst_Form8::storedValuesAtStartup()
{
    QFETCH(QString, stored);
    QFETCH(bool, opensAtStartup);
    QFETCH(Qt::CheckState, state);
    auto &settings = m_fixture->desktop.settings;
    settings.insert(ShowHelp, stored);
    Form1 *form = start();
    QCOMPARE(bool(form->helpViewer()), opensAtStartup);

    form->mnuHelpItem[0]->trigger();
    QCOMPARE(form->helpViewer()->Check1->checkState(), state);
    // Only a change of the box stores the setting.
    QCOMPARE(settings.value(ShowHelp),
             state == Qt::Unchecked ? stored : (state == Qt::Checked ? u"1"_qs : u"2"_qs));
}

void tst_Form8::missingDocumentShowsNothing()
{
    // Without Help.rtf neither startup nor the menu leaves a viewer open, and no setting is
    // written.
    QVERIFY(QFile::remove(QDir(m_fixture->programFolder()).filePath(u"Help.rtf"_qs)));
    Form1 *form = start();
    QVERIFY(!form->helpViewer());
    form->mnuHelpItem[0]->trigger();
    QTRY_VERIFY(!form->helpViewer());
    QVERIFY(m_fixture->desktop.settings.isEmpty());
}

void tst_Form8::installedDocumentIsFound()
{
    // Installed, the program is in bin/ and the document in share/corvelle/ beside it.
    const QDir program(m_fixture->programFolder());
    // The document is removed from the program folder so that only the share/corvelle copy can be
    // found.
    QVERIFY(QFile::remove(program.filePath(u"Help.rtf"_qs)));
    QVERIFY(QDir().mkpath(program.filePath(u"../share/corvelle"_qs)));
    QFile installed(program.filePath(u"../share/corvelle/Help.rtf"_qs));
    QVERIFY(installed.open(QIODevice::WriteOnly));
    installed.write("{\\rtf1 installed help}");
    installed.close();
    Form1 *form = start();
    QVERIFY(form->helpViewer());
    QCOMPARE(form->helpViewer()->rtf1->toPlainText(), u"installed help"_qs);
}

void tst_Form8::translatedDocumentIsPreferred()
{
    const QDir program(m_fixture->programFolder());
    // Returns true only when the file opened and every byte was written.
    const auto write = [](const QString &path, const QByteArray &rtf) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(rtf) == rtf.size();
    };
    QVERIFY(write(program.filePath(u"Help.rtf"_qs), "{\\rtf1 English}"));
    QVERIFY(write(program.filePath(u"Help_de.rtf"_qs), "{\\rtf1 Deutsch}"));
    // Removing the translators at scope exit keeps the German translation from leaking into later
    // tests.
    const auto english = qScopeGuard(
        [] { qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator *>()); });
    // A non-empty result means German was installed from the build's translation folder.
    QVERIFY(!Translations::install({ u"de"_qs },
                                   Translations::folders(QStringLiteral(BUILD_PROGRAM_FOLDER)))
                 .isEmpty());
    // The German document where the translation names it, the English one where it is missing.
    for (const QString &expected : { u"Deutsch"_qs, u"English"_qs }) {
        // The unique_ptr deletes each viewer at the end of its pass.
        const std::unique_ptr<Form8> viewer(Form8::create());
        QVERIFY(viewer);
        QCOMPARE(viewer->rtf1->toPlainText(), expected);
        QFile::remove(program.filePath(u"Help_de.rtf"_qs));
    }
}

void tst_Form8::singleWindow()
{
    Form1 *form = start();
    Form8 *viewer = form->helpViewer();
    // Changing the text lets the test detect whether the menu reloads the document.
    viewer->rtf1->setPlainText(u"scrolled away"_qs);
    form->mnuHelpItem[0]->trigger();
    // The menu reuses the open viewer and leaves its content as it was.
    QCOMPARE(form->helpViewer(), viewer);
    QCOMPARE(viewer->rtf1->toPlainText(), u"scrolled away"_qs);
    // Closing the main window also clears its viewer.
    form->close();
    QTRY_VERIFY(!form->helpViewer());
}

QTEST_MAIN(tst_Form8)
#include "tst_form8.moc"

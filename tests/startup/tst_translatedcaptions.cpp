/*
 * Checks, with the German translation in force, that no visible control in any shown window has a
 * caption wider than the control. The single test writes a one-entry vault and starts the main
 * window so the gate opens. It then passes the gate, opens each of the main window's dialogs, the
 * report and the add dialog, and collects clipped captions after each step. clippedCaptions sweeps
 * every shown top-level window, so a window still shown is measured again at each later step.
 * Duplicates are therefore dropped before one final check that lists every failure together.
 */
#include "mainwindow/entrycommands.h"
#include "mainwindow/form1.h"
#include "mainwindow/frmadd.h"
#include "platform/translations.h"
#include "startup/frmpass.h"
#include "support/fixturetest.h"
#include "widgets/controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

namespace {

// Every visible caption of every shown window that does not fit its control.
QStringList clippedCaptions()
{
    QStringList clipped;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Hidden top-level widgets are skipped, so a window that has been closed but not deleted
        // is not measured.
        if (!window->isVisible())
            continue;
        for (QWidget *control : window->findChildren<QWidget *>()) {
            // isVisibleTo(window) leaves out controls hidden themselves or under a hidden parent
            // inside the window.
            if (!control->isVisibleTo(window))
                continue;
            const int needed = Controls::captionWidth(control);
            // The comparison is strict: a caption needing exactly the control's width passes. For
            // example, needs 120 and has 118 appends "Title: name "caption" needs 120, has 118".
            if (needed > control->width())
                clipped.append(u"%1: %2 \"%3\" needs %4, has %5"_qs
                                   .arg(window->windowTitle(), control->objectName(),
                                        control->property("text").toString())
                                   .arg(needed)
                                   .arg(control->width()));
        }
    }
    return clipped;
}

} // namespace

// Each window of the program in the German translation, whose words are longer than the
// English: no caption is cut off or touches its control's edge.
class tst_TranslatedCaptions : public FixtureTest
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // initTestCase runs before the first init(), so this install comes before any fixture's
        // own language choice.
        QVERIFY(
            !Translations::install({ u"de-DE"_qs }, { QStringLiteral(BUILT_TRANSLATIONS_FOLDER) })
                 .isEmpty());
    }
    void noCaptionIsClipped();
};

void tst_TranslatedCaptions::noCaptionIsClipped()
{
    // "master" is the password typed into the gate below.
    m_fixture->writeVault(
        VaultFixture::vaultOf(u"master"_qs, { { u"alice"_qs, u"a-pass"_qs, u"a.example"_qs } }));
    Form1 *form = m_fixture->startMainWindow();
    QVERIFY(m_fixture->gate());
    // The gate's captions are swept before it is passed.
    QStringList clipped = clippedCaptions();
    m_fixture->gate()->txtPass->setText(u"master"_qs);
    QTest::mouseClick(m_fixture->gate()->cmdOK, Qt::LeftButton);
    // The main window may become visible only after events are processed, so the check polls.
    QTRY_VERIFY(form->isVisible());
    clipped += clippedCaptions();
    // Member-function pointers let each dialog be opened in turn, with a sweep after each.
    const QList<void (Form1::*)()> openers
        = { &Form1::openSettings, &Form1::openChangePassword, &Form1::openSeal,
            &Form1::openRestore,  &Form1::openHelp,           &Form1::openAbout };
    for (const auto open : openers) {
        (form->*open)();
        clipped += clippedCaptions();
    }
    form->mnuReport->trigger();
    clipped += clippedCaptions();
    form->commands().Add();
    frmAdd *dialog = VaultFixture::shownWindow<frmAdd>();
    QVERIFY(dialog);
    // Captions are swept after Generate is clicked, so text that changes on generation is measured
    // too.
    QTest::mouseClick(dialog->cmdGenerate, Qt::LeftButton);
    clipped += clippedCaptions();
    // The same clipped control of a still-shown window would otherwise appear once per sweep.
    clipped.removeDuplicates();
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
}

QTEST_MAIN(tst_TranslatedCaptions)
#include "tst_translatedcaptions.moc"

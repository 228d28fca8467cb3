// Renders every window of the program to PNG files in the folder given as the first argument, so
// that the program can be looked at without a display. The windows speak the locale's language, as
// the program does: LANG=de_DE.UTF-8 renders them in German.

#include "mainwindow/browseraccess.h"
#include "mainwindow/entrycommands.h"
#include "mainwindow/entrylistmodel.h"
#include "mainwindow/entrylistview.h"
#include "mainwindow/form1.h"
#include "mainwindow/frmadd.h"
#include "mainwindow/frmbrowseraccess.h"
#include "mainwindow/frmsavelogin.h"
#include "mainwindow/frmsettings.h"
#include "platform/qtplatform.h"
#include "platform/translations.h"
#include "presentation/form8.h"
#include "presentation/frmabout.h"
#include "startup/frmpass.h"
#include "startup/frmsplash.h"
#include "support/vaultfixture.h"
#include "vault/programfolder.h"
#include "widgets/picturebutton.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTextStream>
#include <QTimer>

namespace {

// Folder the PNG files are written to. It is set once from the first argument before any window is
// saved, and save() builds each path from it.
QString target;

// A write that fails stops the program through qFatal, so the run does not carry on with a picture
// missing. Each written path is printed on standard output.
void save(QWidget *window, const QString &name)
{
    // Runs pending events first, so that layout and painting asked for just before the call show
    // up in the grab.
    QApplication::processEvents();
    const QString path = QDir(target).filePath(name + u".png"_qs);
    if (!window->grab().save(path))
        qFatal("cannot write %s", qPrintable(path));
    QTextStream(stdout) << path << Qt::endl;
}

// Written into the vault under "secret" so that the main window, entry dialog and delete box have
// rows to show.
const QList<Entry> sampleEntries = {
    { u"ada.lovelace"_qs, u"Analytical-Engine-1843"_qs, u"www.example.org"_qs },
    { u"grace@example.com"_qs, u"c0b0l&Nanoseconds"_qs, u"https://mail.example.com"_qs },
    { u"root"_qs, u"correct horse battery"_qs, u"/srv/backup"_qs },
    { u"kenneth"_qs, u"unix-1969"_qs, u"ssh://build.example.net"_qs },
};

} // namespace

int main(int argc, char *argv[])
{
    // Built before argc is checked, since QApplication removes its own options from argc and argv
    // and leaves the folder as argv[1].
    QApplication application(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: corvelle_screenshots FOLDER" << Qt::endl;
        return 2;
    }
    target = QString::fromLocal8Bit(argv[1]);
    // Installed before any window is built, so every text is created already in the locale's
    // language.
    Translations::install(QLocale::system().uiLanguages(),
                          Translations::folders(QStringLiteral(HELP_FOLDER)));
    QDir().mkpath(target);

    {
        // Each block uses a fresh fixture, which is destroyed at the closing brace before the next
        // scene starts.
        VaultFixture fixture;
        frmSplash splash;
        splash.load();
        // Stopped so that its ticks do not move the splash on towards opening the main window
        // while it is being grabbed.
        splash.Timer2->stop();
        save(&splash, u"splash"_qs);
    }
    {
        VaultFixture fixture;
        // No vault is written here, so the gate opens in create mode.
        fixture.startMainWindow();
        fixture.gate()->txtPass->setText(u"secret"_qs);
        save(fixture.gate(), u"gate-create"_qs);
    }
    {
        VaultFixture fixture;
        fixture.writeVault(VaultFixture::vaultOf(u"secret"_qs, sampleEntries));
        Form1 *form = fixture.startMainWindow();
        fixture.gate()->txtPass->setText(u"secret"_qs);
        save(fixture.gate(), u"gate-verify"_qs);
        QTest::mouseClick(fixture.gate()->cmdOK, Qt::LeftButton);
        // Selects row 1 so that the edit command and the delete confirmation act on the second
        // sample entry.
        form->lstPass->setRowSelected(1, true);
        save(form, u"main-window"_qs);

        QTest::mouseClick(form->cmdEdit, Qt::LeftButton);
        save(form->commands().entryDialog(), u"entry-dialog"_qs);
        form->commands().closeEntryDialog();

        const Entry &entry = form->entryModel()->entryAt(1);
        // The box is built from EntryCommands' confirmation text and shown without a modal run, so
        // it can be grabbed and nothing is deleted.
        const auto box = createMessageBox(
            form,
            { EntryCommands::DeleteConfirmationText(entry), u"Confirm Delete"_qs,
              QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::NoIcon });
        box->show();
        save(box.get(), u"delete-confirmation"_qs);

        // Points the program folder at HELP_FOLDER so the help viewer finds its pages.
        setProgramFolder(QString::fromLocal8Bit(HELP_FOLDER));
        form->mnuHelpItem[0]->trigger();
        save(form->helpViewer(), u"help-viewer"_qs);

        form->mnuAboutItem[0]->trigger();
        save(form->aboutBox(), u"about-box"_qs);

        // The browser's windows, as a page asks for a login and offers one to save.
        const auto ignore = [](const QByteArray &) {};
        // The reply callback ignores its bytes. The access window is saved only if the request
        // actually opened one.
        form->browser().take(1, R"(Chromium {"type":"logins","url":"https://mail.example.com/"})",
                             ignore);
        if (form->browser().accessWindow())
            save(form->browser().accessWindow(), u"browser-access"_qs);
        form->browser().forget(1);
        form->browser().take(
            2,
            R"(Chromium {"type":"save","url":"https://new.example.net/","username":"erin","password":"pw"})",
            ignore);
        // Lets the save request open its window before the check below.
        QCoreApplication::processEvents();
        if (form->browser().saveWindow())
            save(form->browser().saveWindow(), u"save-login"_qs);
        form->browser().forget(2);
        form->openSettings();
        save(VaultFixture::shownWindow<frmSettings>(), u"settings"_qs);
    }
    return 0;
}

#include "platform/platform.h"
#include "startup/frmsplash.h"
#include "vault/modglobals.h"
#include "widgets/dialogaccessibility.h"

#include <QApplication>
#include <QGuiApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(applicationTitle());
    // The desktop matches the window to its menu entry by this id.
    QGuiApplication::setDesktopFileName(QStringLiteral(CORVELLE_APP_ID));
    QApplication::setWindowIcon(iconGroup(QStringLiteral("AAA")));
    // The program ends only through its own steps: for a moment during start-up no window is
    // visible, which must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    installDialogAccessibility();

    auto *splash = new frmSplash;
    splash->load();
    splash->show();
    const int status = QApplication::exec();
    // Gives up the vault's lock before the process ends.
    modGlobals::reset();
    return status;
}

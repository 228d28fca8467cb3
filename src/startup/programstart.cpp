#include "startup/programstart.h"

#include "platform/platform.h"
#include "platform/translations.h"
#include "vault/programfolder.h"
#include "widgets/caretrest.h"
#include "widgets/dialogaccessibility.h"
#include "widgets/programstyle.h"

#include <QGuiApplication>
#include <QLocale>

ProgramStart::ProgramStart(int &argc, char **argv)
    : m_application(argc, argv)
{
    m_fonts.wait();
    Translations::install(QLocale::system().uiLanguages(), Translations::folders(programFolder()));
    QApplication::setApplicationName(applicationTitle());
    // The desktop matches the window to its menu entry by this id.
    QGuiApplication::setDesktopFileName(QStringLiteral(CORVELLE_APP_ID));
    QApplication::setWindowIcon(iconGroup(QStringLiteral("AAA")));
    // The program ends only through its own steps: for a moment during start-up no window is
    // visible, which must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(new ProgramStyle);
    installDialogAccessibility();
    new CaretRest(qApp);
}

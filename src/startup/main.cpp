#include "branding.h"
#include "form1.h"
#include "platform.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(applicationTitle());
    QApplication::setWindowIcon(platform().iconGroup(QStringLiteral("AAA")));

    LoadBranding();
    auto *mainWindow = new Form1;
    mainWindow->load();
    mainWindow->show();
    return QApplication::exec();
}

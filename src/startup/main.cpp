#include "frmsplash.h"
#include "platform.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(applicationTitle());
    QApplication::setWindowIcon(platform().iconGroup(QStringLiteral("AAA")));

    auto *splash = new frmSplash;
    splash->load();
    splash->show();
    return QApplication::exec();
}

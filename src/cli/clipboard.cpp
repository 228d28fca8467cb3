#include "cli/clipboard.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

std::unique_ptr<Clipboard> Clipboard::load(int &argc, char **argv, QString *problem)
{
    // The module is installed in the program's library folder, at the same place relative to the
    // program whatever the prefix; in the build it is beside the program.
    const QString programFolder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    const QString name = QStringLiteral("corvelle-clipboard.so");
    QString reasons;
    for (const QString &folder :
         { programFolder, QDir(programFolder).filePath(QStringLiteral(CORVELLE_MODULE_FOLDER)) }) {
        QLibrary module(QDir(folder).filePath(name));
        const auto make = reinterpret_cast<MakeClipboard>(module.resolve("corvelleClipboard"));
        if (make)
            return std::unique_ptr<Clipboard>(make(&argc, argv));
        if (QFileInfo::exists(module.fileName()))
            reasons = module.errorString();
    }
    *problem = reasons.isEmpty()
        ? QStringLiteral("the clipboard module %1 is not installed").arg(name)
        : QStringLiteral("the clipboard module could not be loaded: %1").arg(reasons);
    return nullptr;
}

#include "cli/companion.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char *argv[])
{
    // Only the clipboard needs the desktop; every other command runs without one.
    const bool clip = argc > 1 && qstrcmp(argv[1], "clip") == 0;
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    std::unique_ptr<QCoreApplication> application;
    if (clip && display)
        application = std::make_unique<QGuiApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvelle-cli"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    Companion companion(out, err);
    const int status = companion.run(QCoreApplication::arguments());
    out.flush();
    err.flush();
    if (clip)
        return status;
    // Everything is written and the vault's lock given up: freeing tens of thousands of entries
    // one by one would only keep the caller waiting.
    std::fflush(nullptr);
    std::_Exit(status);
}

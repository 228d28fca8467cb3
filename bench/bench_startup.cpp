// Starts Corvelle's real windows on a given vault, as a start-up without the splash's delay: the
// application is made as the program makes it, the main window loads, the gate opens and is
// answered with the vault's master password, and the program quits once the entry list has been
// painted. Nothing in the program knows of it: the gate is answered the way the tests answer it.
//
// Usage: bench_startup FOLDER [--print-gate-ms]
// FOLDER holds data.enc; with --print-gate-ms the time from Enter on the gate to the painted list
// is printed in milliseconds.

#include "mainwindow/entrylistview.h"
#include "mainwindow/form1.h"
#include "startup/frmpass.h"
#include "startup/programstart.h"
#include "startup/vaultoperations.h"
#include "vault/programfolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QElapsedTimer *sinceEnter, bool print)
        : m_sinceEnter(sinceEnter)
        , m_print(print)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_sinceEnter->isValid()) {
            if (m_print)
                std::printf("%.3f\n", m_sinceEnter->nsecsElapsed() / 1e6);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer *m_sinceEnter;
    bool m_print;
};

} // namespace

int main(int argc, char *argv[])
{
    ProgramStart start(argc, argv);
    if (argc < 2)
        return 2;
    setProgramFolder(QString::fromLocal8Bit(argv[1]));
    const bool printGate = argc > 2 && qstrcmp(argv[2], "--print-gate-ms") == 0;

    QElapsedTimer sinceEnter;
    FirstPaint firstPaint(&sinceEnter, printGate);
    Form1 *mainWindow = modGlobals::LoadMainWindow(nullptr);
    mainWindow->lstPass->viewport()->installEventFilter(&firstPaint);
    mainWindow->show();
    auto *gate = qobject_cast<frmPass *>(mainWindow->gate());
    if (!gate)
        return 1;
    QTimer::singleShot(0, gate, [gate, &sinceEnter] {
        gate->txtPass->setText(QStringLiteral("bench master"));
        sinceEnter.start();
        gate->cmdOK->click();
    });
    return QApplication::exec();
}

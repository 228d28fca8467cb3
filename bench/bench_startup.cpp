// Starts Corvelle's real windows on a given vault, as a start-up without the splash's delay: the
// application is made as the program makes it, the main window loads, the gate opens and is
// answered with the vault's master password, and the program quits once the entry list has been
// painted. Nothing in the program knows of it: the gate is answered the way the tests answer it.
//
// Usage: bench_startup FOLDER [--print-gate-ms | --print-gate-paint-ms | --print-peak-kib |
//                              --print-rss-kib | --print-locked-rss-kib | --print-lock-ms |
//                              --serve-browser HOST |
//                              --idle [--locked | --at-gate] [--without-timers]]
// FOLDER holds data.enc. With --print-rss-kib the process's resident memory once the list has been
// painted, in KiB; with --print-locked-rss-kib the same a second after the window was then locked.
// With --print-gate-ms the time from Enter on the gate to the painted list is printed in
// milliseconds (with --at-gate-paint after it as well, Enter comes at the gate's first paint rather
// than after a moment of typing); with --print-gate-paint-ms the time from the start to the gate's
// first paint, and the program ends there; with --print-peak-kib the process's peak memory once
// the list has been painted, in KiB; with --print-lock-ms, once the list is painted the window is
// locked, and the time from the lock to the gate's paint and the time from Enter on that gate to
// the list painted again are printed. With --serve-browser, once the list is painted the browser
// is allowed always the entries that fit the host's pages, "ready" is printed, and the program
// answers the browser's host until it is ended. With --idle, once the list is painted (locked
// then with --locked; with --at-gate the start's gate is never answered) "ready" is printed and
// the program waits, untouched, until it is ended; with --without-timers every timer the program
// has then is stopped, for the yardstick of a program that nothing but the outside wakes.

#include "mainwindow/browseraccess.h"
#include "mainwindow/browserconsent.h"
#include "mainwindow/entrylistview.h"
#include "mainwindow/form1.h"
#include "startup/frmpass.h"
#include "startup/programstart.h"
#include "startup/vaultoperations.h"
#include "vault/programfolder.h"
#include "vault/vault.h"
#include "vault/websitematch.h"
#include "widgets/caretrest.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

enum class Print {
    Nothing,
    GateMs,
    GatePaintMs,
    PeakKib,
    RssKib,
    LockedRssKib,
    LockMs,
    ServeBrowser,
    Idle
};

// A figure of this process's memory from /proc/self/status, in KiB: "VmHWM" its peak, "VmRSS"
// what it has now.
long long statusKib(const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(name + ':')))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

long long peakKib()
{
    return statusKib("VmHWM");
}

class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QElapsedTimer *sinceEnter, Print print)
        : m_sinceEnter(sinceEnter)
        , m_print(print)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_sinceEnter->isValid()) {
            if (m_print == Print::ServeBrowser || m_print == Print::Idle) {
                m_sinceEnter->invalidate();
                QTimer::singleShot(0, std::move(onServing));
                return QObject::eventFilter(watched, event);
            }
            if (m_print == Print::LockMs && onLocking) {
                const std::function<void()> lock = std::move(onLocking);
                onLocking = nullptr;
                m_sinceEnter->invalidate();
                QTimer::singleShot(0, lock);
                return QObject::eventFilter(watched, event);
            }
            if (m_print == Print::LockMs)
                std::printf("%.3f %.3f\n", lockMs, m_sinceEnter->nsecsElapsed() / 1e6);
            if (m_print == Print::GateMs)
                std::printf("%.3f\n", m_sinceEnter->nsecsElapsed() / 1e6);
            // The peak of this program's own memory: getrusage() would count the parent's too,
            // which a started program inherits.
            if (m_print == Print::PeakKib)
                std::printf("%lld\n", peakKib());
            if (m_print == Print::RssKib)
                std::printf("%lld\n", statusKib("VmRSS"));
            if (m_print == Print::LockedRssKib) {
                // Locked, once the lock's gate is painted and what the lock let go of is gone.
                m_sinceEnter->invalidate();
                auto *mainWindow = qobject_cast<Form1 *>(static_cast<QWidget *>(watched)->window());
                mainWindow->lock();
                QTimer::singleShot(1000, [] {
                    std::printf("%lld\n", statusKib("VmRSS"));
                    std::fflush(stdout);
                    QCoreApplication::quit();
                });
                return QObject::eventFilter(watched, event);
            }
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

public:
    // With --print-lock-ms: what the first paint of the list starts, and the lock's time so far.
    std::function<void()> onLocking;
    double lockMs = 0;
    // With --serve-browser: what the first paint of the list starts.
    std::function<void()> onServing;

private:
    QElapsedTimer *m_sinceEnter;
    Print m_print;
};

// The first paint of the gate a lock opened: the time since the lock, then the password typed and
// Enter given as a person gives them, the first letter a moment after the gate shows and Enter
// at the end of the typing.
class LockedGatePaint : public QObject
{
public:
    LockedGatePaint(QElapsedTimer *sinceLock, FirstPaint *listPaint, QElapsedTimer *sinceEnter)
        : m_sinceLock(sinceLock)
        , m_listPaint(listPaint)
        , m_sinceEnter(sinceEnter)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_sinceLock->isValid()) {
            m_listPaint->lockMs = m_sinceLock->nsecsElapsed() / 1e6;
            m_sinceLock->invalidate();
            auto *gate = qobject_cast<frmPass *>(watched);
            QTimer::singleShot(100, gate, [gate] { gate->txtPass->setText(QStringLiteral("b")); });
            QTimer::singleShot(300, gate, [gate, sinceEnter = m_sinceEnter] {
                gate->txtPass->setText(QStringLiteral("bench master"));
                sinceEnter->start();
                gate->cmdOK->click();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer *m_sinceLock;
    FirstPaint *m_listPaint;
    QElapsedTimer *m_sinceEnter;
};

// The gate's first paint ends the run at once: nothing after it is measured.
class GatePaint : public QObject
{
public:
    explicit GatePaint(const QElapsedTimer *sinceStart)
        : m_sinceStart(sinceStart)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            std::printf("%.3f\n", m_sinceStart->nsecsElapsed() / 1e6);
            std::fflush(stdout);
            std::_Exit(0);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer *m_sinceStart;
};

// Does something once, at the gate's first paint, after the paint.
class FirstGatePaint : public QObject
{
public:
    explicit FirstGatePaint(std::function<void()> then)
        : m_then(std::move(then))
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_then)
            QTimer::singleShot(0, std::exchange(m_then, nullptr));
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_then;
};

// Once the window shown (the main window or its gate) has been made the active one, as on a
// desktop, with the caret in its box if it has one, and the caret has come to rest: "ready", and
// nothing more happens; the process's id follows "ready". Without timers, every timer the program
// then has is stopped first, for a yardstick that nothing wakes but the outside.
void waitIdle(Form1 *mainWindow, bool withoutTimers)
{
    QTimer::singleShot(1000, mainWindow, [mainWindow] {
        QWidget *shown = mainWindow->gate() ? mainWindow->gate() : mainWindow;
        shown->activateWindow();
    });
    // Ready once the caret has come to rest, as it does a while after the last key.
    QTimer::singleShot(2000 + CaretRest::RestAfterMs, mainWindow, [withoutTimers] {
        if (withoutTimers) {
            QObjectList all { qApp };
            for (QWidget *window : QApplication::topLevelWidgets())
                all.append(window);
            for (qsizetype i = 0; i < all.size(); ++i) {
                QAbstractEventDispatcher::instance()->unregisterTimers(all[i]);
                all += all[i]->children();
            }
        }
        std::printf("ready %lld\n", QCoreApplication::applicationPid());
        std::fflush(stdout);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    ProgramStart start(argc, argv);
    if (argc < 2)
        return 2;
    setProgramFolder(QString::fromLocal8Bit(argv[1]));
    const QByteArray option = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    const Print print = option == "--print-gate-ms" ? Print::GateMs
        : option == "--print-gate-paint-ms"         ? Print::GatePaintMs
        : option == "--print-peak-kib"              ? Print::PeakKib
        : option == "--print-rss-kib"               ? Print::RssKib
        : option == "--print-locked-rss-kib"        ? Print::LockedRssKib
        : option == "--print-lock-ms"               ? Print::LockMs
        : option == "--serve-browser"               ? Print::ServeBrowser
        : option == "--idle"                        ? Print::Idle
                                                    : Print::Nothing;

    QElapsedTimer sinceEnter;
    FirstPaint firstPaint(&sinceEnter, print);
    GatePaint gatePaint(&sinceStart);
    Form1 *mainWindow = modGlobals::LoadMainWindow(nullptr);
    mainWindow->lstPass->viewport()->installEventFilter(&firstPaint);
    QElapsedTimer sinceLock;
    LockedGatePaint lockedGatePaint(&sinceLock, &firstPaint, &sinceEnter);
    if (print == Print::LockMs)
        firstPaint.onLocking = [mainWindow, &sinceLock, &lockedGatePaint] {
            sinceLock.start();
            mainWindow->lock();
            if (QWidget *gate = mainWindow->gate())
                gate->installEventFilter(&lockedGatePaint);
        };
    if (print == Print::ServeBrowser)
        firstPaint.onServing = [mainWindow, host = argc > 3 ? QByteArray(argv[3]) : QByteArray()] {
            const Vault &vault = mainWindow->vault();
            const WebAddress page
                = *WebAddress::fromPage(QStringLiteral("https://") + QString::fromLatin1(host));
            for (const qsizetype row :
                 rowsFittingPage(vault.store(), page, PublicSuffixList::system()))
                mainWindow->browser().consent().allowAlways(vault.entryAt(row), page.host);
            std::printf("ready\n");
            std::fflush(stdout);
        };
    const QByteArrayList options(argv + 2, argv + argc);
    if (print == Print::Idle)
        firstPaint.onServing = [mainWindow, options] {
            if (options.contains("--locked"))
                mainWindow->lock();
            waitIdle(mainWindow, options.contains("--without-timers"));
        };
    mainWindow->show();
    auto *gate = qobject_cast<frmPass *>(mainWindow->gate());
    if (!gate)
        return 1;
    if (print == Print::GatePaintMs) {
        gate->installEventFilter(&gatePaint);
        return QApplication::exec();
    }
    if (print == Print::Idle && options.contains("--at-gate")) {
        waitIdle(mainWindow, options.contains("--without-timers"));
        return QApplication::exec();
    }
    // Enter the moment the gate is first painted, as when the password is pasted: nothing is
    // decoded ahead.
    FirstGatePaint enterAtPaint([gate, &sinceEnter] {
        gate->txtPass->setText(QStringLiteral("bench master"));
        sinceEnter.start();
        gate->cmdOK->click();
    });
    if (options.contains("--at-gate-paint")) {
        gate->installEventFilter(&enterAtPaint);
        return QApplication::exec();
    }
    // Timing Enter to the list, Enter comes as it comes from a person: after a moment of typing,
    // while which the entries are decoded. Otherwise at once.
    QTimer::singleShot(print == Print::GateMs || print == Print::LockMs ? 300 : 0, gate,
                       [gate, &sinceEnter] {
                           gate->txtPass->setText(QStringLiteral("bench master"));
                           sinceEnter.start();
                           gate->cmdOK->click();
                       });
    return QApplication::exec();
}

/*
 * Measures Auto-Type into another program's window. It starts the target with the window title and
 * the path of a file to write, then focuses that window through xdotool. Each round deletes the
 * file, fakes the Ctrl+Alt+A chord through XTEST and waits for the file to reappear. It then reads
 * the last line of the companion ".times" file and subtracts the press time from it. Because of
 * that subtraction, the target's times must be milliseconds on the same monotonic clock as
 * monotonicMs. The median of the rounds is returned.
 */
#include "autotypetiming.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <ctime>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

double monotonicMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // For example, 5 s and 250,000,000 ns give 5250 ms.
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

} // namespace

double autoTypeMilliseconds(const QString &targetProgram, const QString &title, int rounds)
{
    QTemporaryDir folder;
    const QString typed = folder.filePath(QStringLiteral("typed.json"));
    QProcess target;
    target.start(targetProgram, { title, typed });
    if (!target.waitForStarted())
        qFatal("the login window did not start");
    // The login window shown and given the focus, as the user would.
    if (QProcess::execute(QStringLiteral("xdotool"),
                          { QStringLiteral("search"), QStringLiteral("--sync"),
                            QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$'),
                            QStringLiteral("windowfocus"), QStringLiteral("--sync") })
        != 0)
        qFatal("the login window did not get the focus");
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        qFatal("no X display");
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L);
    const KeyCode a = XKeysymToKeycode(display, XK_a);
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        // Deleting the file first makes its reappearance the sign that this round's typing has
        // arrived.
        QFile::remove(typed);
        QThread::msleep(300);
        const double pressed = monotonicMs();
        // The keys go down as Control, Alt, A and come up in reverse order, so the chord is held
        // whole before any release.
        for (const KeyCode key : { control, alt, a })
            XTestFakeKeyEvent(display, key, True, CurrentTime);
        for (const KeyCode key : { a, alt, control })
            XTestFakeKeyEvent(display, key, False, CurrentTime);
        XFlush(display);
        // Polls at most 2000 times, 5 ms apart, so about 10 s; if nothing arrives, opening the
        // ".times" file below fails and the run stops.
        for (int wait = 0; wait < 2000 && !QFile::exists(typed); ++wait)
            QThread::msleep(5);
        QThread::msleep(50);
        QFile arrivals(typed + QStringLiteral(".times"));
        if (!arrivals.open(QIODevice::ReadOnly))
            qFatal("nothing was typed into the login window");
        const QList<QByteArray> lines = arrivals.readAll().trimmed().split('\n');
        // The last line is taken as the last key's arrival.
        times.push_back(lines.last().toDouble() - pressed);
    }
    XCloseDisplay(display);
    target.kill();
    target.waitForFinished();
    std::sort(times.begin(), times.end());
    // Takes the element at size/2, so an even count picks the upper middle: with 4 rounds, index
    // 2.
    return times[times.size() / 2];
}

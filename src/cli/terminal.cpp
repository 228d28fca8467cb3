/*
 * Reads answers from the person at the terminal through /dev/tty, so prompts work even when
 * standard input is a pipe. Script input is read from standard input one line at a time.
 */
#include "cli/terminal.h"

#include <QByteArray>

#include <cstdio>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace Terminal {

namespace {

// Reads one byte at a time so that nothing after the newline is consumed, leaving the next line
// for a later call, and drops a trailing carriage return. It returns true when any byte was read,
// so an empty line counts, but end of input or a read error before the first byte does not.
bool readLine(int descriptor, QByteArray *line)
{
    line->clear();
    char byte;
    ssize_t count;
    bool any = false;
    while ((count = ::read(descriptor, &byte, 1)) == 1) {
        any = true;
        if (byte == '\n')
            break;
        line->append(byte);
    }
    if (line->endsWith('\r'))
        line->chop(1);
    return any;
}

bool ask(const QString &prompt, QString *answer, bool echo)
{
    const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty < 0)
        return false;
    // Echo goes off before the prompt shows: what is typed (or pasted) the moment it shows is
    // neither echoed nor thrown away with what was typed before it.
    termios saved;
    const bool isTerminal = ::tcgetattr(tty, &saved) == 0;
    if (isTerminal && !echo) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // ECHONL still echoes the Enter key, so the cursor moves on after a hidden entry.
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(tty, TCSAFLUSH, &quiet);
    }
    const QByteArray text = prompt.toLocal8Bit();
    (void)!::write(tty, text.constData(), size_t(text.size()));
    QByteArray line;
    const bool read = readLine(tty, &line);
    if (isTerminal && !echo)
        ::tcsetattr(tty, TCSAFLUSH, &saved);
    ::close(tty);
    *answer = QString::fromLocal8Bit(line);
    return read;
}

} // namespace

bool readSecret(const QString &prompt, QString *secret)
{
    return ask(prompt, secret, false);
}

bool readStandardInputLine(QString *line)
{
    QByteArray bytes;
    if (!readLine(STDIN_FILENO, &bytes))
        return false;
    *line = QString::fromUtf8(bytes);
    return true;
}

bool confirm(const QString &question)
{
    QString answer;
    // Only a lone y or Y, with spaces ignored, counts as yes; "yes" spelled out counts as no.
    return ask(question + QStringLiteral(" [y/N] "), &answer, true)
        && answer.trimmed().compare(u"y", Qt::CaseInsensitive) == 0;
}

} // namespace Terminal

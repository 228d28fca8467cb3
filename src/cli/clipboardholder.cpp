/*
 * Carries out the hand-over between clip and its background holder over two pipes. handOver starts
 * the same program as "clip --hold FIELD" in a session of its own, with standard input and output
 * on the pipes and standard error on /dev/null. It writes the value, closes the holder's input,
 * and waits for one line. The holder reads the value with receiveValue and replies through answer
 * with Held or its reason. Any other reply makes handOver stop the holder and return the reply as
 * the problem.
 */
#include "cli/clipboardholder.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace ClipboardHolder {

namespace {

// How long the holder may take to reach the desktop and take the clipboard.
constexpr int AnswerMilliseconds = 20000;
// The exact reply, newline included, meaning the holder owns the clipboard. handOver compares the
// whole reply with it.
constexpr QByteArrayView Held = "held\n";

QString systemReason(int reason)
{
    return QString::fromLocal8Bit(std::strerror(reason));
}

// Loops over partial writes and retries when interrupted. A failed or zero-byte write returns
// false, as when the holder has closed its end and SIGPIPE is being ignored.
bool writeAll(int descriptor, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t written
            = ::write(descriptor, data.constData() + done, size_t(data.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// The holder's one-line answer, or an empty one when it ended or kept silent too long.
QByteArray readAnswer(int descriptor)
{
    // Reads until a newline arrives, and each poll waits up to AnswerMilliseconds afresh. A poll
    // timeout or error returns empty. End of input returns whatever arrived, which handOver then
    // treats as a reason.
    QByteArray answer;
    char buffer[512];
    while (!answer.contains('\n')) {
        pollfd ready = { descriptor, POLLIN, 0 };
        const int polled = ::poll(&ready, 1, AnswerMilliseconds);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return {};
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        answer.append(buffer, count);
    }
    return answer;
}

} // namespace

bool handOver(const QString &field, const QString &value, QString *problem)
{
    int input[2];
    int output[2];
    // O_CLOEXEC keeps the pipe descriptors out of the holder except for the copies dup2 puts on 0
    // and 1, which lose the flag.
    if (::pipe2(input, O_CLOEXEC) != 0) {
        *problem = systemReason(errno);
        return false;
    }
    if (::pipe2(output, O_CLOEXEC) != 0) {
        *problem = systemReason(errno);
        ::close(input[0]);
        ::close(input[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    // The holder's standard error goes to /dev/null, so it writes nothing to the terminal it
    // outlives.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own session: closing the terminal does not end it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

    // The holder is this same executable. Its arguments carry the field, and the value goes only
    // through the pipe.
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    const QByteArray option = "--" + QByteArray(HoldOption.data(), HoldOption.size());
    const QByteArray fieldName = field.toUtf8();
    char *arguments[] = { const_cast<char *>(program.constData()), const_cast<char *>("clip"),
                          const_cast<char *>(option.constData()),
                          const_cast<char *>(fieldName.constData()), nullptr };
    pid_t holder = 0;
    const int spawned
        = ::posix_spawn(&holder, program.constData(), &actions, &attributes, arguments, environ);
    // After spawning, the parent closes its copies of the holder's ends. That lets the holder see
    // end of input once input[1] is closed, and lets readAnswer see end of output if the holder
    // exits.
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(input[0]);
    ::close(output[1]);
    // posix_spawn returns its error number instead of setting errno.
    if (spawned != 0) {
        *problem = systemReason(spawned);
        ::close(input[1]);
        ::close(output[0]);
        return false;
    }

    // A holder that ended early must not end this program with SIGPIPE.
    struct sigaction ignore = {};
    struct sigaction previous = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    // A holder that ended before reading shows up below as a missing or failing reply.
    writeAll(input[1], value.toUtf8());
    ::close(input[1]);
    ::sigaction(SIGPIPE, &previous, nullptr);

    const QByteArray answer = readAnswer(output[0]);
    ::close(output[0]);
    // Any other reply, a partial one included, is a failure. The holder gets SIGTERM and is waited
    // for, so it does not stay behind.
    if (answer == Held)
        return true;
    *problem = answer.isEmpty()
        ? QStringLiteral("the program that keeps the value did not take the clipboard")
        : QString::fromUtf8(answer).trimmed();
    ::kill(holder, SIGTERM);
    ::waitpid(holder, nullptr, 0);
    return false;
}

QString receiveValue()
{
    // Reads until handOver closes the pipe. A standard input that cannot be opened gives an empty
    // value.
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(input.readAll());
}

void answer(const QString &problem)
{
    // An empty problem sends Held, and a reason is sent as one line ending in a newline.
    const QByteArray line = problem.isEmpty() ? Held.toByteArray() : problem.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    // Flushed at once, since the starting program waits in readAnswer for the newline.
    std::fflush(stdout);
    // Nothing more goes to the program that started this one, which has ended by now.
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        ::close(STDOUT_FILENO);
}

} // namespace ClipboardHolder

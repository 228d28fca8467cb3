#include "cli/waylandclipboard.h"

#include <QStandardPaths>

#include <sodium.h>

namespace {

// How long wl-copy may take to read the value and take the clipboard.
constexpr int StartMilliseconds = 5000;

} // namespace

std::unique_ptr<Clipboard> WaylandClipboard::find()
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return nullptr;
    QString program = QStandardPaths::findExecutable(QStringLiteral("wl-copy"));
    if (program.isEmpty())
        return nullptr;
    return std::make_unique<WaylandClipboard>(std::move(program));
}

WaylandClipboard::WaylandClipboard(QString program)
    : m_program(std::move(program))
{ }

WaylandClipboard::~WaylandClipboard()
{
    // A value put for a while goes with the program; one held until taken was waited for.
    takeOff();
}

void WaylandClipboard::put(const QString &value, bool secret)
{
    // wl-copy offers one kind of data, so the secret hint that keeps a password out of
    // clipboard managers' histories cannot go with it.
    Q_UNUSED(secret)
    takeOff();
    m_server.setProgram(m_program);
    m_server.setArguments({ QStringLiteral("--foreground"), QStringLiteral("--type"),
                            QStringLiteral("text/plain;charset=utf-8") });
    m_server.setStandardOutputFile(QProcess::nullDevice());
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.start(QIODevice::WriteOnly);
    if (!m_server.waitForStarted(StartMilliseconds))
        return;
    QByteArray bytes = value.toUtf8();
    m_server.write(bytes);
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    m_server.closeWriteChannel();
    m_server.waitForBytesWritten(StartMilliseconds);
}

void WaylandClipboard::clearAfter(const QString &value, int seconds)
{
    Q_UNUSED(value)
    // It ends by itself when someone else copies; otherwise the time ends it.
    if (!m_server.waitForFinished(seconds * 1000))
        takeOff();
}

bool WaylandClipboard::owns() const
{
    return m_server.state() == QProcess::Running;
}

void WaylandClipboard::holdUntilTaken()
{
    m_server.waitForFinished(-1);
}

void WaylandClipboard::takeOff()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(StartMilliseconds)) {
        m_server.kill();
        m_server.waitForFinished(StartMilliseconds);
    }
}

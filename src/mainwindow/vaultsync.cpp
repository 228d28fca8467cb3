/*
 * Runs the companion corvelle-cli, found beside the program, with the vault's path and "sync" in
 * the vault's folder, and gives it the master password on standard input. Only one process runs at
 * a time; the QPointer holding it says whether one is running. Either a finish or a failure to
 * start reports on the status line, drops the process and says finished(). The menu item's
 * visibility is worked out again each time the menu opens.
 */
#include "mainwindow/vaultsync.h"

#include "vault/vault.h"
#include "vault/vaultlocation.h"
#include "vault/wipe.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>

VaultSync::VaultSync(const Vault &vault, QMenu &menu, QAction &item, QObject *parent)
    : QObject(parent)
    , m_vault(vault)
{
    // Run once now and again before each showing of the menu.
    const auto show = [this, &item] { item.setVisible(isAvailable()); };
    show();
    connect(&menu, &QMenu::aboutToShow, this, show);
    connect(&item, &QAction::triggered, this, &VaultSync::start);
}

VaultSync::~VaultSync()
{
    // Disconnected first, so a process killed here does not report through a guard being
    // destroyed; the kill is awaited for up to one second.
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

bool VaultSync::isAvailable() const
{
    // Read from the repository's own configuration: no git started each time the menu opens.
    QFile config(QDir(m_vault.session().folder()).filePath(QStringLiteral(".git/config")));
    // A remote section header anywhere in the repository's config counts as a remote; no readable
    // config gives false.
    return config.open(QIODevice::ReadOnly) && config.readAll().contains("[remote \"");
}

bool VaultSync::isRunning() const
{
    return !m_process.isNull();
}

void VaultSync::start()
{
    // A second Sync Now while one runs is ignored.
    if (m_process)
        return;
    const QString companion
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("corvelle-cli"));
    m_process = new QProcess(this);
    m_process->setProgram(companion);
    m_process->setArguments({ QStringLiteral("--vault"), m_vault.path(), QStringLiteral("sync"),
                              QStringLiteral("--password-stdin") });
    m_process->setWorkingDirectory(m_vault.session().folder());
    connect(m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus exit) {
        const QString out = QString::fromUtf8(m_process->readAllStandardOutput()).trimmed();
        QString err = QString::fromUtf8(m_process->readAllStandardError()).trimmed();
        err.remove(QStringLiteral("corvelle-cli: "));
        m_process->deleteLater();
        m_process = nullptr;
        // On success the first line of output is said; any further line is taken to mean a
        // conflict copy was kept. Otherwise the last line of the error output is said, with the
        // companion's prefix removed.
        if (exit == QProcess::NormalExit && code == 0)
            Q_EMIT status(out.section(u'\n', 0, 0)
                          + (out.contains(u'\n') ? tr(" A conflict copy was kept beside the vault.")
                                                 : QString()));
        else
            Q_EMIT status(
                tr("Not synced: %1")
                    .arg(err.isEmpty() ? tr("the sync did not finish.") : err.section(u'\n', -1)));
        Q_EMIT finished();
    });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Other errors are followed by finished, which reports them; a process that failed to
        // start never finishes, so it is reported here.
        if (error != QProcess::FailedToStart)
            return;
        m_process->deleteLater();
        m_process = nullptr;
        Q_EMIT status(tr("Not synced: corvelle-cli could not be started."));
        Q_EMIT finished();
    });
    Q_EMIT status(tr("Syncing..."));
    m_process->start();
    // The companion reads the vault's master password from its standard input, never its
    // command line.
    QByteArray password = m_vault.MasterPassword().toUtf8() + '\n';
    m_process->write(password);
    wipe(password);
    // Closing the channel ends the companion's input after the one line.
    m_process->closeWriteChannel();
}

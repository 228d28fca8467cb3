#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QProcess;
class Vault;

// Sync Now: the vault's git repository committed, pulled and pushed by the companion's sync, in
// the background, while the window goes on. Its menu item shows only where the vault's folder is
// a git work tree with a remote, as it is when the menu opens. What git merged into the vault file
// comes back to the window as any change made outside does; the outcome is said on the status line.
class VaultSync : public QObject
{
    Q_OBJECT

public:
    VaultSync(const Vault &vault, QMenu &menu, QAction &item, QObject *parent = nullptr);
    ~VaultSync() override;

    // Whether the vault's folder is a git work tree with a remote.
    bool isAvailable() const;
    bool isRunning() const;
    void start();

Q_SIGNALS:
    void status(const QString &message);
    // The sync has ended; the vault file may hold what git merged into it.
    void finished();

private:
    const Vault &m_vault;
    QPointer<QProcess> m_process;
};

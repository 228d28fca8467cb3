#pragma once

#include <QCoreApplication>
#include <QString>

// The lock beside the vault that keeps a second program from writing it at the same time.
//
// The lock is one the system holds on the open lock file (flock), so it ends with the program
// however the program ends: a lock file left behind by a crash is simply taken. Nothing of the
// lock is on the disk, so taking it never waits for the disk. The file itself says which process
// holds it, for a person who looks, and is removed when the lock is given up.
class VaultLock
{
    Q_DECLARE_TR_FUNCTIONS(VaultLock)

public:
    enum class Result { Taken, InUse, Failed };
    // The command-line companion's name, as it notes itself in the lock.
    static constexpr QLatin1StringView CompanionName { "corvelle-cli" };

    explicit VaultLock(const QString &path);
    ~VaultLock();
    VaultLock(const VaultLock &) = delete;
    VaultLock &operator=(const VaultLock &) = delete;

    QString path() const { return m_path; }
    Result tryLock();
    void unlock();
    bool isLocked() const { return m_fd >= 0; }
    // Why the last tryLock() failed, in words for a message.
    QString errorString() const { return m_errorString; }
    // The program that held the lock when tryLock() found it in use, as the holder noted itself in
    // the lock file: its name ("Corvelle", "corvelle-cli") and process number. Empty and 0 when it
    // left no note.
    QString holderProgram() const { return m_holderProgram; }
    qint64 holderProcess() const { return m_holderProcess; }

private:
    void readHolder();

    QString m_path;
    int m_fd = -1;
    QString m_errorString;
    QString m_holderProgram;
    qint64 m_holderProcess = 0;
};

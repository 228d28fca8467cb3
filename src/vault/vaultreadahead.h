#pragma once

#include "vault/entrystore.h"
#include "vault/fileidentity.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

// A vault read whole: its first line (the master password) and its records.
struct VaultRecords
{
    QString firstLine;
    EntryStore store;
};

// Reads and decodes a legacy vault file ahead of time, on a thread of its own, while the gate
// waits for the password; take() hands over what it decoded, waiting only for what is left. Room
// for the entries can be made ahead too, on a thread of its own, and the next read goes into it.
// Nothing is touched by the threads but their own results until take() or start() joins them.
class VaultReadAhead
{
public:
    VaultReadAhead() = default;
    ~VaultReadAhead();
    VaultReadAhead(const VaultReadAhead &) = delete;
    VaultReadAhead &operator=(const VaultReadAhead &) = delete;

    struct Result
    {
        FileIdentity identity;
        size_t hash = 0;
        VaultRecords contents;
        // False when the file had gone, was sealed or could not be read: the ordinary read then
        // says why.
        bool decoded = false;
    };

    bool isReading() const { return bool(m_reading); }
    // Starts reading the vault file at path, into the room made ahead if there is some.
    void start(const QString &path);
    // Waits for a read still running and hands over its result; none when none was started.
    std::optional<Result> take();
    // Makes room for a file of the size the file at path has now, holding nothing.
    void makeRoom(const QString &path);

    // For tests: runs on the reading thread before it reads, to slow it down.
    static void setPause(std::function<void()> pause);

private:
    static std::function<void()> &pause();

    std::shared_ptr<Result> m_reading;
    std::thread m_thread;
    EntryStore m_room;
    std::thread m_roomThread;
};

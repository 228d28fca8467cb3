/*
 * Reads and decodes a legacy vault file on a worker thread, handing the outcome back through a
 * shared Result that the worker fills and take() moves out once it has joined. makeRoom() can
 * first start a second thread that prepares an empty store sized to the file; start() joins that
 * thread and moves the store into the Result before the reader begins, so the two threads never
 * touch the same store. Where no thread can be created, the same work runs on the calling thread.
 */
#include "vault/vaultreadahead.h"

#include <QFileInfo>

#include <system_error>

VaultReadAhead::~VaultReadAhead()
{
    // Joins any read still running, then the room thread, which writes m_room through this, so
    // neither thread outlives the object.
    take();
    if (m_roomThread.joinable())
        m_roomThread.join();
}

void VaultReadAhead::setPause(std::function<void()> pause)
{
    VaultReadAhead::pause() = std::move(pause);
}

std::function<void()> &VaultReadAhead::pause()
{
    // A function-local static: the one test hook is shared by every instance and read by each
    // reading thread.
    static std::function<void()> pause;
    return pause;
}

void VaultReadAhead::makeRoom(const QString &path)
{
    const QFileInfo file(path);
    if (m_roomThread.joinable() || !file.exists())
        return;
    // Locking a large vault's pages takes a while: a thread of its own does it.
    const size_t bytes = size_t(file.size()) + 1;
    const auto make = [this, bytes] { m_room = EntryStore::room(bytes); };
    try {
        m_roomThread = std::thread(make);
    } catch (const std::system_error &) {
        // No thread to be had: the room is made here, before makeRoom returns.
        make();
    }
}

void VaultReadAhead::start(const QString &path)
{
    if (m_reading)
        return;
    auto result = std::make_shared<Result>();
    // The room thread must finish before its store is moved, or it would still be writing m_room
    // while it is handed over.
    if (m_roomThread.joinable())
        m_roomThread.join();
    result->contents.store = std::move(m_room);
    m_reading = result;
    auto work = [result, path] {
        // The hook is read on the reading thread at the start of each read.
        if (const std::function<void()> &wait = pause())
            wait();
        result->identity = FileIdentity::of(path);
        // Decoded only when the file exists and readFile reports Read; a sealed, missing or failed
        // file leaves decoded false.
        result->decoded = result->identity.exists
            && EntryStore::readFile(path, &result->contents.store, &result->contents.firstLine,
                                    &result->hash)
                == EntryStore::ReadResult::Read;
    };
    try {
        m_thread = std::thread(work);
    } catch (const std::system_error &) {
        // No thread to be had: decoded now, as it was before there was a thread for it.
        work();
    }
}

std::optional<VaultReadAhead::Result> VaultReadAhead::take()
{
    if (m_thread.joinable())
        m_thread.join();
    // Moving m_reading out empties it, so isReading() is false afterwards and a second take()
    // returns none.
    const std::shared_ptr<Result> result = std::move(m_reading);
    if (!result)
        return std::nullopt;
    return std::move(*result);
}

#pragma once

#include "vault/entry.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <vector>

// The entries as the file holds them: the deciphered Windows-1252 bytes of every record line in
// one buffer, and where each record's fields begin and end. Strings are made only for the fields
// asked for. The buffer is guarded memory: a mapping of its own between pages that cannot be
// touched, kept out of core files, locked against swapping where the system allows, and wiped
// (libsodium's sodium_memzero) when the store is cleared or goes.
//
// A record keeps its separators, so that saving enciphers each line straight from the buffer, and
// a record with fewer than two separators is written back exactly as it was read.
class EntryStore
{
public:
    enum Field { Username, Password, Location };

    EntryStore();
    ~EntryStore();
    EntryStore(EntryStore &&other) noexcept;
    EntryStore &operator=(EntryStore &&other) noexcept;
    EntryStore(const EntryStore &) = delete;
    EntryStore &operator=(const EntryStore &) = delete;

    // The records of a whole vault file, after its first line; blank lines are skipped.
    static EntryStore fromFile(QByteArrayView data);
    // Reads the vault file at path straight into guarded memory and deciphers it there, block by
    // block while each is still in the cache, so that no other copy of the file is made; the first
    // line (the master password) is deciphered into firstLine and wiped from the buffer. hash is
    // given contentHash() of the bytes as read. A file that begins as a sealed vault is left as it
    // is (Sealed); Failed leaves errno set.
    enum class ReadResult { Read, Sealed, Failed };
    static ReadResult readFile(const QString &path, EntryStore *store, QString *firstLine,
                               size_t *hash);
    // Room for a file of that many bytes, made ahead of reading it: guarded and locked like any
    // store, and holding nothing. readFile() reads into the store it is given when it is such a
    // room, large enough.
    static EntryStore room(size_t bytes);
    // The hash by which a version of the file is known again, as readFile() takes it.
    static size_t contentHash(QByteArrayView data);
    static EntryStore fromEntries(const QList<Entry> &entries);
    // Another store with the same records, in guarded memory of its own.
    EntryStore copy() const;
    // Whether stores lock their memory against swapping (the default). Locking costs the kernel a
    // fixed few milliseconds, which a command that runs for a moment may rather not pay.
    static void setLockingMemory(bool locking);
    // For tests: is shown every buffer as it is given back, after it was wiped.
    static void setReleaseObserver(void (*observer)(const char *memory, size_t bytes));

    qsizetype count() const { return qsizetype(m_records.size()); }
    bool isEmpty() const { return m_records.empty(); }
    // The field's deciphered code-page bytes.
    QByteArrayView bytes(qsizetype row, int field) const;
    QString text(qsizetype row, int field) const;
    // The whole record, separators included, as the file holds it once deciphered.
    QByteArrayView record(qsizetype row) const;
    Entry entry(qsizetype row) const;
    QList<Entry> entries() const;
    qsizetype indexOf(const Entry &entry) const;
    // A keyed hash of the record (BLAKE2b): the record known again later without keeping it.
    QByteArray fingerprint(qsizetype row, QByteArrayView key) const;

    void insert(qsizetype row, const Entry &entry);
    // Appends a record given as record() shows one, byte for byte.
    void appendRecord(QByteArrayView record);
    // Appends another store's record, byte for byte.
    void appendRecord(const EntryStore &from, qsizetype row);
    // Room for records of that many bytes in all, made ahead of appending them.
    void reserveRecords(qsizetype records, size_t bytes);
    // The bytes of the live records.
    size_t recordBytes() const { return m_size - m_dead; }
    void replace(qsizetype row, const Entry &entry);
    void remove(qsizetype row);
    void move(qsizetype from, qsizetype to);
    // The rows in the order given, as positions of the present rows.
    void reorder(const std::vector<int> &order);

    // The whole file: the master password's line, each record enciphered, the closing empty line.
    QByteArray serialize(QStringView masterPassword) const;
    // Wipes and lets go of every record.
    void clear();

    // Bytes held for records, live and dead, and the offsets' share: what the store costs.
    size_t memoryUse() const;
    // Changes with every change of the records, their order included, and no other store of the
    // run has had it: what was worked out from this store's records holds while it stays.
    quint64 version() const { return m_version; }

private:
    struct Record
    {
        quint32 start;
        quint32 firstSeparator; // or end
        quint32 secondSeparator; // or end
        quint32 end;
    };

    static quint64 nextVersion();
    void appendRecordOf(const Entry &entry);
    // Room for that many more bytes, locked unless lockNow is false (the caller locks it once it
    // has filled it).
    void reserve(size_t bytes, bool lockNow = true);
    void forget(const Record &record);
    void compactIfSparse();
    // Deciphers the whole lines of the file read so far where they are, and records them; the
    // last call takes the rest.
    void decodeLines(size_t *from, bool last, QString *firstLine, bool *firstLinePending);

    char *m_bytes = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
    size_t m_dead = 0;
    size_t m_live = 0;
    std::vector<Record> m_records;
    quint64 m_version = nextVersion();
};

#include "vault/entrystore.h"

#include "vault/cipher.h"
#include "vault/codepage1252.h"
#include "vault/guardedmemory.h"
#include "vault/sealedvault.h"
#include "vault/vaultfile.h"

#include <QFile>

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr QByteArrayView Separator = "|||";

constexpr char CipheredBar = char(Cipher::cipherByte('|'));

// The first "|||" at or after from, or end.
const char *findSeparator(const char *from, const char *end)
{
    while (end - from >= 3) {
        const auto *bar = static_cast<const char *>(std::memchr(from, '|', size_t(end - from - 2)));
        if (!bar)
            return end;
        if (bar[1] == '|' && bar[2] == '|')
            return bar;
        from = bar + 1;
    }
    return end;
}

// A word of 64 bytes' marks, a bit for each byte: where its line ends (CR) are, and its bars.
struct Marks
{
    quint64 lineEnds;
    quint64 bars;
};

Marks marksOf(const char *bytes)
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i bar = _mm_set1_epi8(CipheredBar);
    Marks marks { 0, 0 };
    for (int part = 0; part < 4; ++part) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + part * 16));
        marks.lineEnds |= quint64(quint16(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, cr))))
            << (part * 16);
        marks.bars |= quint64(quint16(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, bar))))
            << (part * 16);
    }
    return marks;
#else
    Marks marks { 0, 0 };
    for (int i = 0; i < 64; ++i) {
        marks.lineEnds |= quint64(bytes[i] == '\r') << i;
        marks.bars |= quint64(bytes[i] == CipheredBar) << i;
    }
    return marks;
#endif
}

// The marks of the word at from, of which only the bytes before end are the text's.
Marks marksBefore(const char *from, const char *end)
{
    if (end - from >= 64)
        return marksOf(from);
    char word[64] = {};
    std::memcpy(word, from, size_t(end - from));
    return marksOf(word);
}

void flipInto(char *target, const char *source, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        target[i] = char(uchar(source[i]) ^ 0x80);
}

using GuardedMemory::allocate;
using GuardedMemory::lock;
using GuardedMemory::release;

} // namespace

EntryStore::EntryStore() = default;

quint64 EntryStore::nextVersion()
{
    static std::atomic<quint64> versions = 0;
    return ++versions;
}

EntryStore::~EntryStore()
{
    release(m_bytes, m_capacity);
}

EntryStore::EntryStore(EntryStore &&other) noexcept
    : m_bytes(std::exchange(other.m_bytes, nullptr))
    , m_size(std::exchange(other.m_size, 0))
    , m_capacity(std::exchange(other.m_capacity, 0))
    , m_dead(std::exchange(other.m_dead, 0))
    , m_records(std::move(other.m_records))
    , m_version(std::exchange(other.m_version, nextVersion()))
{
    other.m_records.clear();
}

EntryStore &EntryStore::operator=(EntryStore &&other) noexcept
{
    if (this != &other) {
        release(m_bytes, m_capacity);
        m_bytes = std::exchange(other.m_bytes, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_dead = std::exchange(other.m_dead, 0);
        m_records = std::move(other.m_records);
        other.m_records.clear();
        m_version = std::exchange(other.m_version, nextVersion());
    }
    return *this;
}

void EntryStore::reserve(size_t bytes, bool lockNow)
{
    if (m_size + bytes <= m_capacity)
        return;
    const size_t capacity = std::max({ m_size + bytes, m_capacity * 2, size_t(4096) });
    char *grown = allocate(capacity);
    // Locked before it is written: locking makes every page in one go, where writing would stop
    // for each.
    if (lockNow)
        lock(grown, capacity);
    if (m_size)
        std::memcpy(grown, m_bytes, m_size);
    release(m_bytes, m_capacity);
    m_bytes = grown;
    m_capacity = capacity;
}

namespace {

// Records enough for a file of that many bytes, as a vault's entries run: about 80 bytes each.
size_t recordsFor(size_t bytes)
{
    return bytes / 80 + 1;
}

} // namespace

EntryStore EntryStore::room(size_t bytes)
{
    EntryStore store;
    store.reserve(bytes);
    // The records' array too, its pages made by writing them: the read only fills them in.
    store.m_records.resize(recordsFor(bytes));
    store.m_records.clear();
    return store;
}

EntryStore EntryStore::fromFile(QByteArrayView data)
{
    EntryStore store;
    if (data.isEmpty())
        return store;
    store.reserve(size_t(data.size()));
    store.m_records.reserve(recordsFor(size_t(data.size())));
    std::memcpy(store.m_bytes, data.data(), size_t(data.size()));
    store.m_size = size_t(data.size());
    size_t decoded = 0;
    bool firstLinePending = true;
    store.decodeLines(&decoded, true, nullptr, &firstLinePending);
    return store;
}

namespace {

// Blocks of the file: hashed, deciphered and split while they are still in the cache.
constexpr size_t Block = size_t(1) << 20;
constexpr size_t HashSeed = 0x5eed;

} // namespace

void EntryStore::setReleaseObserver(void (*observer)(const char *memory, size_t bytes))
{
    GuardedMemory::setReleaseObserver(observer);
}

void EntryStore::setLockingMemory(bool locking)
{
    GuardedMemory::setLocking(locking);
}

size_t EntryStore::contentHash(QByteArrayView data)
{
    size_t hash = HashSeed;
    for (qsizetype at = 0; at < data.size(); at += qsizetype(Block))
        hash = qHashBits(data.data() + at, std::min(size_t(data.size() - at), Block), hash);
    return hash;
}

EntryStore::ReadResult EntryStore::readFile(const QString &path, EntryStore *store,
                                            QString *firstLine, size_t *hash)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return ReadResult::Failed;
    const auto fail = [descriptor] {
        const int reason = errno;
        ::close(descriptor);
        errno = reason;
        return ReadResult::Failed;
    };
    struct stat status;
    if (::fstat(descriptor, &status) != 0)
        return fail();
    EntryStore read;
    if (store->m_records.empty() && store->m_size == 0
        && store->m_capacity > size_t(status.st_size))
        read = std::move(*store);
    // One byte more than the file has, to see at once whether it grew meanwhile. Its pages are
    // made as the read fills them, and locked once it is done: made ahead, a large file's pages
    // would have left the cache before the read came to them. Room made ahead is locked already,
    // and stays so unless the file outgrows it.
    const char *const lockedAhead = read.m_bytes;
    read.reserve(size_t(status.st_size) + 1, false);
    read.m_records.reserve(recordsFor(size_t(status.st_size)));
    *hash = HashSeed;
    size_t decoded = 0;
    bool firstLinePending = true;
    for (bool end = false; !end;) {
        // One block, whole unless the file ends first.
        const size_t blockStart = read.m_size;
        while (read.m_size - blockStart < Block) {
            if (read.m_size == read.m_capacity)
                read.reserve(read.m_capacity, false);
            const size_t want
                = std::min(read.m_capacity - read.m_size, Block - (read.m_size - blockStart));
            const ssize_t count = ::read(descriptor, read.m_bytes + read.m_size, want);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                return fail();
            if (count == 0) {
                end = true;
                break;
            }
            read.m_size += size_t(count);
        }
        if (read.m_size == blockStart)
            break;
        *hash = qHashBits(read.m_bytes + blockStart, read.m_size - blockStart, *hash);
        if (blockStart == 0
            && SealedVault::isSealed(QByteArrayView(read.m_bytes, qsizetype(read.m_size)))) {
            ::close(descriptor);
            return ReadResult::Sealed;
        }
        read.decodeLines(&decoded, end, firstLine, &firstLinePending);
    }
    ::close(descriptor);
    read.decodeLines(&decoded, true, firstLine, &firstLinePending);
    if (read.m_bytes != lockedAhead)
        lock(read.m_bytes, read.m_capacity);
    *store = std::move(read);
    return ReadResult::Read;
}

void EntryStore::decodeLines(size_t *from, bool last, QString *firstLine, bool *firstLinePending)
{
    m_version = nextVersion();
    char *const end = m_bytes + m_size;
    char *line = m_bytes + *from;
    const auto nextLine
        = [end](char *cr) { return cr + 1 < end && cr[1] == '\n' ? cr + 2 : cr + 1; };
    if (*firstLinePending) {
        auto *cr = static_cast<char *>(std::memchr(line, '\r', size_t(end - line)));
        // A line is taken once its end is read and it is known whether an LF follows its CR.
        if (!last && (!cr || cr + 1 == end))
            return;
        char *stop = cr ? cr : end;
        if (firstLine)
            *firstLine = Cipher::decipherLine(QByteArrayView(line, stop - line));
        sodium_memzero(line, size_t(stop - line));
        *firstLinePending = false;
        line = cr ? nextLine(cr) : end;
    }
    // One pass over the ciphered records' words: the line ends and separators are taken in the
    // order they come, from the words' marks, and the lines taken are deciphered in one go after.
    char *const records = line;
    const char *first = nullptr;
    const char *second = nullptr;
    const auto take = [&](char *stop) {
        if (!VaultFile::isBlankRecord(QByteArrayView(line, stop - line))) {
            const char *firstEnd = first ? first : stop;
            const char *secondEnd = second ? second : stop;
            m_records.push_back({ quint32(line - m_bytes), quint32(firstEnd - m_bytes),
                                  quint32(secondEnd - m_bytes), quint32(stop - m_bytes) });
            m_live += size_t(stop - line);
        }
        first = second = nullptr;
    };
    const size_t size = size_t(end - records);
    bool waiting = false;
    Marks next = size ? marksBefore(records, end) : Marks { 0, 0 };
    for (size_t offset = 0; offset < size && !waiting; offset += 64) {
        char *word = records + offset;
        const Marks marks = next;
        next = size - offset > 64 ? marksBefore(word + 64, end) : Marks { 0, 0 };
        // A separator starts at a bar with two more after it.
        const quint64 separators = marks.bars & ((marks.bars >> 1) | (next.bars << 63))
            & ((marks.bars >> 2) | (next.bars << 62));
        for (quint64 events = marks.lineEnds | separators; events; events &= events - 1) {
            const int bit = std::countr_zero(events);
            char *at = word + bit;
            if (!(marks.lineEnds >> bit & 1)) {
                if (!first)
                    first = at;
                else if (!second && at >= first + 3)
                    second = at;
            } else if (at + 1 == end && !last) {
                waiting = true;
                break;
            } else {
                take(at);
                line = nextLine(at);
            }
        }
    }
    // The last line has no end of its own.
    if (last && line < end) {
        take(end);
        line = end;
    }
    flipInto(records, records, size_t(line - records));
    *from = size_t(line - m_bytes);
    // The first line and the line ends are no record's: they count as wiped bytes.
    m_dead = m_size - m_live;
}

EntryStore EntryStore::fromEntries(const QList<Entry> &entries)
{
    EntryStore store;
    store.m_records.reserve(size_t(entries.size()));
    for (const Entry &entry : entries)
        store.appendRecordOf(entry);
    return store;
}

void EntryStore::appendRecordOf(const Entry &entry)
{
    QByteArray plain;
    if (!entry.original.isEmpty()) {
        plain = Cipher::cipherBytes(entry.original);
    } else {
        plain = Codepage1252::encode(entry.username) + Separator.toByteArray()
            + Codepage1252::encode(entry.password) + Separator.toByteArray()
            + Codepage1252::encode(entry.location);
    }
    appendRecord(plain);
    sodium_memzero(plain.data(), size_t(plain.size()));
}

void EntryStore::appendRecord(QByteArrayView plain)
{
    m_version = nextVersion();
    reserve(size_t(plain.size()));
    const quint32 start = quint32(m_size);
    if (!plain.isEmpty())
        std::memcpy(m_bytes + m_size, plain.data(), size_t(plain.size()));
    m_size += size_t(plain.size());
    const char *begin = m_bytes + start;
    const char *end = begin + plain.size();
    const char *first = findSeparator(begin, end);
    const char *second = first == end ? end : findSeparator(first + 3, end);
    m_records.push_back(
        { start, quint32(first - m_bytes), quint32(second - m_bytes), quint32(end - m_bytes) });
}

void EntryStore::reserveRecords(qsizetype records, size_t bytes)
{
    reserve(std::max(bytes, size_t(1)));
    m_records.reserve(m_records.size() + size_t(records));
}

void EntryStore::appendRecord(const EntryStore &from, qsizetype row)
{
    m_version = nextVersion();
    // Where its separators are is known already: the offsets move with the bytes.
    const Record &record = from.m_records[size_t(row)];
    const size_t length = record.end - record.start;
    reserve(length);
    if (length)
        std::memcpy(m_bytes + m_size, from.m_bytes + record.start, length);
    const auto moved = [&](quint32 offset) { return quint32(m_size + (offset - record.start)); };
    m_records.push_back({ moved(record.start), moved(record.firstSeparator),
                          moved(record.secondSeparator), moved(record.end) });
    m_size += length;
}

EntryStore EntryStore::copy() const
{
    EntryStore store;
    store.reserveRecords(count(), recordBytes());
    for (qsizetype row = 0; row < count(); ++row)
        store.appendRecord(*this, row);
    return store;
}

QByteArrayView EntryStore::record(qsizetype row) const
{
    const Record &record = m_records[size_t(row)];
    return QByteArrayView(m_bytes + record.start, qsizetype(record.end - record.start));
}

QByteArrayView EntryStore::bytes(qsizetype row, int field) const
{
    const Record &record = m_records[size_t(row)];
    quint32 from = record.start;
    quint32 to = record.firstSeparator;
    if (field == Password) {
        from = record.firstSeparator == record.end ? record.end : record.firstSeparator + 3;
        to = record.secondSeparator;
    } else if (field == Location) {
        from = record.secondSeparator == record.end ? record.end : record.secondSeparator + 3;
        to = record.end;
    }
    return QByteArrayView(m_bytes + from, qsizetype(to - from));
}

QString EntryStore::text(qsizetype row, int field) const
{
    return Codepage1252::decode(bytes(row, field));
}

Entry EntryStore::entry(qsizetype row) const
{
    const Record &record = m_records[size_t(row)];
    Entry entry { text(row, Username), text(row, Password), text(row, Location), {} };
    // Short of two separators, the fields would be written back with separators the record never
    // had: the record is kept as it was.
    if (record.secondSeparator == record.end) {
        entry.original.resize(qsizetype(record.end - record.start));
        flipInto(entry.original.data(), m_bytes + record.start, record.end - record.start);
    }
    return entry;
}

QList<Entry> EntryStore::entries() const
{
    QList<Entry> all;
    all.reserve(count());
    for (qsizetype row = 0; row < count(); ++row)
        all.append(entry(row));
    return all;
}

qsizetype EntryStore::indexOf(const Entry &wanted) const
{
    // Compared as the record the entry would be, byte for byte: no string is made per row. Only
    // records short of separators need their fields compared. Text the code page cannot hold is
    // in no record.
    const bool encodable = Codepage1252::firstUnencodable(wanted.username) < 0
        && Codepage1252::firstUnencodable(wanted.password) < 0
        && Codepage1252::firstUnencodable(wanted.location) < 0;
    if (!encodable)
        return -1;
    QByteArray plain = Codepage1252::encode(wanted.username) + Separator.toByteArray()
        + Codepage1252::encode(wanted.password) + Separator.toByteArray()
        + Codepage1252::encode(wanted.location);
    qsizetype found = -1;
    for (qsizetype row = 0; row < count() && found < 0; ++row) {
        const Record &each = m_records[size_t(row)];
        if (each.secondSeparator == each.end ? entry(row) == wanted : record(row) == plain)
            found = row;
    }
    sodium_memzero(plain.data(), size_t(plain.size()));
    return found;
}

QByteArray EntryStore::fingerprint(qsizetype row, QByteArrayView key) const
{
    QByteArray hash(crypto_generichash_BYTES, Qt::Uninitialized);
    const QByteArrayView bytes = record(row);
    crypto_generichash(reinterpret_cast<unsigned char *>(hash.data()), size_t(hash.size()),
                       reinterpret_cast<const unsigned char *>(bytes.data()), size_t(bytes.size()),
                       reinterpret_cast<const unsigned char *>(key.data()), size_t(key.size()));
    return hash;
}

void EntryStore::forget(const Record &record)
{
    sodium_memzero(m_bytes + record.start, record.end - record.start);
    m_dead += record.end - record.start;
}

void EntryStore::insert(qsizetype row, const Entry &entry)
{
    m_version = nextVersion();
    appendRecordOf(entry);
    std::rotate(m_records.begin() + row, m_records.end() - 1, m_records.end());
}

void EntryStore::replace(qsizetype row, const Entry &entry)
{
    m_version = nextVersion();
    const Record old = m_records[size_t(row)];
    appendRecordOf(entry);
    m_records[size_t(row)] = m_records.back();
    m_records.pop_back();
    forget(old);
    compactIfSparse();
}

void EntryStore::remove(qsizetype row)
{
    m_version = nextVersion();
    forget(m_records[size_t(row)]);
    m_records.erase(m_records.begin() + row);
    compactIfSparse();
}

void EntryStore::move(qsizetype from, qsizetype to)
{
    m_version = nextVersion();
    if (from < to)
        std::rotate(m_records.begin() + from, m_records.begin() + from + 1,
                    m_records.begin() + to + 1);
    else if (to < from)
        std::rotate(m_records.begin() + to, m_records.begin() + from, m_records.begin() + from + 1);
}

void EntryStore::reorder(const std::vector<int> &order)
{
    m_version = nextVersion();
    std::vector<Record> records;
    records.reserve(order.size());
    for (const int row : order)
        records.push_back(m_records[size_t(row)]);
    m_records = std::move(records);
}

void EntryStore::compactIfSparse()
{
    // Changed and deleted records leave wiped bytes behind; once they are most of the buffer, the
    // live records move to one of their own size.
    if (m_dead < 64 * 1024 || m_dead < m_size / 2)
        return;
    const size_t live = m_size - m_dead;
    char *compact = allocate(std::max(live, size_t(1)));
    lock(compact, std::max(live, size_t(1)));
    size_t at = 0;
    for (Record &record : m_records) {
        const quint32 length = record.end - record.start;
        std::memcpy(compact + at, m_bytes + record.start, length);
        const quint32 shift = record.start - quint32(at);
        record = { record.start - shift, record.firstSeparator - shift,
                   record.secondSeparator - shift, record.end - shift };
        at += length;
    }
    release(m_bytes, m_capacity);
    m_bytes = compact;
    m_size = at;
    m_capacity = std::max(live, size_t(1));
    m_dead = 0;
}

QByteArray EntryStore::serialize(QStringView masterPassword) const
{
    qsizetype size = masterPassword.size() + 4;
    for (const Record &record : m_records)
        size += qsizetype(record.end - record.start) + 2;
    QByteArray data(size, Qt::Uninitialized);
    char *target = Cipher::cipherInto(data.data(), masterPassword.utf16(), masterPassword.size());
    *target++ = '\r';
    *target++ = '\n';
    for (const Record &record : m_records) {
        flipInto(target, m_bytes + record.start, record.end - record.start);
        target += record.end - record.start;
        *target++ = '\r';
        *target++ = '\n';
    }
    *target++ = '\r';
    *target++ = '\n';
    return data;
}

void EntryStore::clear()
{
    m_version = nextVersion();
    release(m_bytes, m_capacity);
    m_bytes = nullptr;
    m_size = m_capacity = m_dead = 0;
    m_records.clear();
    m_records.shrink_to_fit();
}

size_t EntryStore::memoryUse() const
{
    return m_capacity + m_records.capacity() * sizeof(Record);
}

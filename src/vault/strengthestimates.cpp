#include "vault/strengthestimates.h"

#include <sodium.h>

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <bit>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Rows per share: few enough that a share is told of every few milliseconds, many enough that
// telling costs nothing next to estimating.
constexpr qsizetype Share = 256;
// Rows per share of those known already: a share costs its window a millisecond or two.
constexpr qsizetype KnownShare = 16384;

QByteArray freshKey()
{
    QByteArray key(crypto_shorthash_siphashx24_KEYBYTES, Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));
    return key;
}

} // namespace

StrengthCache::StrengthCache()
    : m_key(freshKey())
{ }

StrengthCache::~StrengthCache()
{
    wipe();
}

void StrengthCache::wipe()
{
    sodium_memzero(m_key.data(), size_t(m_key.size()));
    m_levels.clear();
    m_levels.squeeze();
    m_wholeVersion = 0;
    m_wholeLevels = {};
    m_wholeSharing = {};
    m_key = freshKey();
}

StrengthEstimates::StrengthEstimates(const EntryStore &entries, StrengthCache &cache,
                                     QObject *parent)
    : QObject(parent)
    , m_entries(entries.copy())
    , m_version(entries.version())
    , m_cache(cache)
    , m_known(cache.m_levels)
    , m_key(cache.m_key)
    , m_levels(size_t(m_entries.count()), -1)
    , m_estimated(size_t(m_entries.count()), 0)
    , m_sharing(size_t(m_entries.count()), 1)
{
    if (m_entries.isEmpty()) {
        m_sharingKnown = true;
        QMetaObject::invokeMethod(this, &StrengthEstimates::finished, Qt::QueuedConnection);
        return;
    }
    // The entries of the last whole run, unchanged: every row is known. They are told of in
    // large shares, each its own event, so that a window showing a million of them still draws
    // between two.
    if (cache.m_wholeVersion == m_version && cache.m_wholeLevels.size() == m_levels.size()) {
        m_levels = cache.m_wholeLevels;
        m_sharing = cache.m_wholeSharing;
        m_sharingKnown = true;
        for (qsizetype first = 0; first < total(); first += KnownShare) {
            const qsizetype last = std::min(first + KnownShare, total());
            QMetaObject::invokeMethod(
                this, [this, first, last] { told(first, last); }, Qt::QueuedConnection);
        }
        return;
    }
    m_fingerprints.resize(size_t(m_entries.count()));
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    try {
        for (unsigned i = 0; i < threads; ++i)
            m_workers.emplace_back(&StrengthEstimates::work, this, i == 0);
    } catch (const std::system_error &) {
        // No more threads to be had: those that started do all the work.
    }
    if (m_workers.empty())
        work(true);
}

StrengthEstimates::~StrengthEstimates()
{
    m_stopping = true;
    for (std::thread &worker : m_workers)
        worker.join();
}

PasswordStrength::Level StrengthEstimates::level(qsizetype row) const
{
    return PasswordStrength::Level(std::max<qint8>(m_levels[size_t(row)], 0));
}

void StrengthEstimates::work(bool countsSharing)
{
    // Below the window's thread, which stays free to draw.
    ::setpriority(PRIO_PROCESS, ::gettid(), 10);
    if (countsSharing)
        countSharing();
    const qsizetype count = m_entries.count();
    while (!m_stopping) {
        const qsizetype first = m_nextRow.fetch_add(Share);
        if (first >= count)
            return;
        const qsizetype last = std::min(first + Share, count);
        for (qsizetype row = first; row < last && !m_stopping; ++row) {
            const QByteArrayView record = m_entries.record(row);
            Fingerprint &fingerprint = m_fingerprints[size_t(row)];
            crypto_shorthash_siphashx24(
                fingerprint.data(), reinterpret_cast<const uchar *>(record.data()),
                size_t(record.size()), reinterpret_cast<const uchar *>(m_key.constData()));
            const auto known = m_known.constFind(fingerprint);
            if (known != m_known.constEnd()) {
                m_levels[size_t(row)] = *known;
                continue;
            }
            m_levels[size_t(row)]
                = qint8(PasswordStrength::estimate(m_entries.text(row, EntryStore::Password),
                                                   { m_entries.text(row, EntryStore::Username),
                                                     m_entries.text(row, EntryStore::Location) })
                            .level);
            m_estimated[size_t(row)] = 1;
        }
        if (m_stopping)
            return;
        QMetaObject::invokeMethod(
            this, [this, first, last] { told(first, last); }, Qt::QueuedConnection);
    }
}

void StrengthEstimates::countSharing()
{
    // The rows grouped by their passwords' bytes in an open-addressed table: each slot holds the
    // first row of a password, found by a keyed hash of its bytes (so that no choice of passwords
    // makes the table slow), with the number of rows that share it.
    const qsizetype count = m_entries.count();
    const size_t capacity = std::bit_ceil(size_t(count) * 2);
    std::vector<qint32> firstRows(capacity, -1);
    std::vector<qint32> sharers(capacity, 0);
    std::vector<quint32> slotOfRow(static_cast<size_t>(count));
    std::array<uchar, crypto_shorthash_KEYBYTES> key;
    randombytes_buf(key.data(), key.size());
    for (qsizetype row = 0; row < count && !m_stopping; ++row) {
        const QByteArrayView password = m_entries.bytes(row, EntryStore::Password);
        quint64 hash = 0;
        crypto_shorthash(reinterpret_cast<uchar *>(&hash),
                         reinterpret_cast<const uchar *>(password.data()), size_t(password.size()),
                         key.data());
        size_t slot = size_t(hash) & (capacity - 1);
        while (firstRows[slot] >= 0
               && m_entries.bytes(firstRows[slot], EntryStore::Password) != password)
            slot = (slot + 1) & (capacity - 1);
        if (firstRows[slot] < 0)
            firstRows[slot] = qint32(row);
        ++sharers[slot];
        slotOfRow[size_t(row)] = quint32(slot);
    }
    sodium_memzero(key.data(), key.size());
    for (qsizetype row = 0; row < count && !m_stopping; ++row)
        m_sharing[size_t(row)] = sharers[slotOfRow[size_t(row)]];
    QMetaObject::invokeMethod(this, &StrengthEstimates::sharingKnown, Qt::QueuedConnection);
}

void StrengthEstimates::sharingKnown()
{
    m_sharingKnown = true;
    for (const auto &[first, last] : std::exchange(m_waiting, {}))
        told(first, last);
}

void StrengthEstimates::told(qsizetype first, qsizetype last)
{
    if (!m_sharingKnown) {
        m_waiting.emplace_back(first, last);
        return;
    }
    m_checked += last - first;
    m_estimatedCount += std::count(m_estimated.begin() + first, m_estimated.begin() + last, 1);
    Q_EMIT checkedRows(first, last);
    if (isFinished()) {
        keepInCache();
        Q_EMIT finished();
    }
}

void StrengthEstimates::keepInCache()
{
    // Only while the cache still has the key the fingerprints were made with: a lock meanwhile
    // wiped it.
    if (m_cache.m_key != m_key)
        return;
    m_cache.m_levels.reserve(m_cache.m_levels.size() + m_estimatedCount);
    for (size_t row = 0; row < m_levels.size(); ++row) {
        if (m_estimated[row])
            m_cache.m_levels.insert(m_fingerprints[row], m_levels[row]);
    }
    m_cache.m_wholeVersion = m_version;
    m_cache.m_wholeLevels = m_levels;
    m_cache.m_wholeSharing = m_sharing;
}

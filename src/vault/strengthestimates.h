#pragma once

#include "vault/entrystore.h"
#include "vault/passwordstrength.h"

#include <QByteArray>
#include <QHash>
#include <QObject>

#include <array>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

// zxcvbn's levels, kept for the session under a keyed hash of each entry (SipHash with a key of
// its own, over the user name and location too, which count in the estimate): the same entry is
// known again without being estimated again, and without its password being kept. The levels and
// sharing counts of the last whole run are kept too, for as long as the entries stay as they
// were, so that a report of them is shown again without a look at each. wipe() forgets every
// level and the key, as a lock does.
class StrengthCache
{
public:
    // SipHash's 128 bits of an entry.
    using Fingerprint = std::array<uchar, 16>;

    StrengthCache();
    ~StrengthCache();
    StrengthCache(const StrengthCache &) = delete;
    StrengthCache &operator=(const StrengthCache &) = delete;

    void wipe();
    qsizetype count() const { return m_levels.size(); }

private:
    friend class StrengthEstimates;

    QByteArray m_key;
    QHash<Fingerprint, qint8> m_levels;
    // The last whole run, and the version of the entries it was made of (none: 0).
    quint64 m_wholeVersion = 0;
    std::vector<qint8> m_wholeLevels;
    std::vector<qsizetype> m_wholeSharing;
};

// A fingerprint is the output of a keyed hash already: its first bytes spread the table.
inline size_t qHash(const StrengthCache::Fingerprint &fingerprint, size_t seed = 0) noexcept
{
    size_t head = 0;
    std::memcpy(&head, fingerprint.data(), sizeof head);
    return head ^ seed;
}

// The levels of every password of a copy of the entries, and how many entries share each one,
// made on worker threads at a low priority, a share of rows at a time, so that a window that
// shows them stays responsive. checkedRows() tells of each share once it and the sharing counts
// are known; finished() follows the last. The levels made are kept in the cache when all are
// done. Going away stops the workers at once.
class StrengthEstimates : public QObject
{
    Q_OBJECT

public:
    StrengthEstimates(const EntryStore &entries, StrengthCache &cache, QObject *parent = nullptr);
    ~StrengthEstimates() override;

    // The entries as they were at the start.
    const EntryStore &entries() const { return m_entries; }
    qsizetype total() const { return m_entries.count(); }
    qsizetype checked() const { return m_checked; }
    bool isFinished() const { return m_checked == total(); }
    // How many of the rows checked were estimated rather than found in the cache.
    qsizetype estimated() const { return m_estimatedCount; }
    // Of a row checkedRows() has told of.
    PasswordStrength::Level level(qsizetype row) const;
    qsizetype sharing(qsizetype row) const { return m_sharing[size_t(row)]; }

Q_SIGNALS:
    // The rows from first up to last (not included) are known.
    void checkedRows(qsizetype first, qsizetype last);
    void finished();

private:
    using Fingerprint = StrengthCache::Fingerprint;

    void work(bool countSharing);
    void countSharing();
    void told(qsizetype first, qsizetype last);
    void sharingKnown();
    void keepInCache();

    EntryStore m_entries;
    // The version of the entries copied.
    const quint64 m_version;
    StrengthCache &m_cache;
    // The cache as it was at the start, read by the workers.
    const QHash<Fingerprint, qint8> m_known;
    const QByteArray m_key;
    std::vector<qint8> m_levels;
    std::vector<Fingerprint> m_fingerprints;
    std::vector<char> m_estimated;
    std::vector<qsizetype> m_sharing;
    std::atomic<qsizetype> m_nextRow = 0;
    std::atomic<bool> m_stopping = false;
    std::vector<std::thread> m_workers;
    // On the window's thread: the shares told of before the sharing counts were known.
    bool m_sharingKnown = false;
    std::vector<std::pair<qsizetype, qsizetype>> m_waiting;
    qsizetype m_checked = 0;
    qsizetype m_estimatedCount = 0;
};

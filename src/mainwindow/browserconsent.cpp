/*
 * Keeps the user's browser consent. Always Allow pairs of host and entry key are loaded from the
 * settings in the constructor and rewritten in full after each change. Denials are kept per host
 * in memory only, with the clock time they were made. An entry's key is a 16-byte libsodium
 * generic hash of its username and location in code page 1252 bytes, hex encoded. The same key
 * comes out whether it is taken from an Entry or straight from a store row.
 */
#include "mainwindow/browserconsent.h"

#include "platform/platform.h"
#include "presentation/branding.h"
#include "vault/codepage1252.h"
#include "vault/entry.h"
#include "vault/entrystore.h"
#include "vault/websitematch.h"
#include "vault/wipe.h"

#include <algorithm>

#include <sodium.h>

namespace {

const QString Section = QStringLiteral("Browser");
const QString AllowedKey = QStringLiteral("allowed");

// The user name and location as the file holds them, so that an entry of the store is hashed
// without making strings of it.
QByteArray hashOf(QByteArrayView username, QByteArrayView location)
{
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, 16);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(username.data()),
                              size_t(username.size()));
    // The zero byte between the fields keeps pairs such as "ab" with "c" and "a" with "bc" from
    // hashing alike.
    const unsigned char separator = 0;
    crypto_generichash_update(&state, &separator, 1);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(location.data()),
                              size_t(location.size()));
    QByteArray hash(16, Qt::Uninitialized);
    crypto_generichash_final(&state, reinterpret_cast<unsigned char *>(hash.data()), 16);
    // The 16 hash bytes become 32 hex characters, which is what the setting stores after the '='.
    return hash.toHex();
}

} // namespace

BrowserConsent::BrowserConsent(std::function<qint64()> clock)
    : m_clock(std::move(clock))
{
    const QString stored = platform().setting(Branding.productName, Section, AllowedKey, {});
    // The setting is space-separated host=key pairs; a pair with no '=', or with '=' as its first
    // character, is skipped.
    for (const QString &pair : stored.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        if (equals > 0)
            m_allowed.append({ pair.first(equals).toLatin1(), pair.sliced(equals + 1).toLatin1() });
    }
}

QByteArray BrowserConsent::keyOf(const Entry &entry)
{
    QByteArray username = Codepage1252::encode(entry.username);
    const QByteArray key = hashOf(username, Codepage1252::encode(entry.location));
    // Only the encoded username is wiped; the location's encoded bytes are a temporary that is
    // dropped unwiped.
    wipe(username);
    return key;
}

QByteArray BrowserConsent::keyOf(const EntryStore &entries, qsizetype row)
{
    return hashOf(entries.bytes(row, EntryStore::Username),
                  entries.bytes(row, EntryStore::Location));
}

// True only when this exact host and this entry's key were stored together; a different host, or a
// changed username or location, gives false.
bool BrowserConsent::isAllowed(const Entry &entry, const QByteArray &host) const
{
    const QByteArray key = keyOf(entry);
    return std::any_of(m_allowed.begin(), m_allowed.end(), [&](const Allowed &allowed) {
        return allowed.host == host && allowed.entry == key;
    });
}

void BrowserConsent::allowAlways(const Entry &entry, const QByteArray &host)
{
    // Allowing the same pair again adds no duplicate and writes nothing.
    if (isAllowed(entry, host))
        return;
    m_allowed.append({ host, keyOf(entry) });
    save();
}

void BrowserConsent::deny(const QByteArray &host)
{
    m_deniedAt[host] = m_clock();
}

bool BrowserConsent::isDenied(const QByteArray &host) const
{
    const auto found = m_deniedAt.find(host);
    // Denied while less than DenialMilliseconds have passed: a denial at 1,000 still holds at
    // 600,999 and has ended at 601,000.
    return found != m_deniedAt.end() && m_clock() - found->second < DenialMilliseconds;
}

QStringList BrowserConsent::describe(const EntryStore &entries) const
{
    // Maps each stored key to the first store row with that key, hashing each row only once. The
    // list is then built in m_allowed order, so index i here is index i for remove().
    std::map<QByteArray, qsizetype> rows;
    for (const Allowed &allowed : m_allowed)
        rows.emplace(allowed.entry, -1);
    for (qsizetype row = 0; row < entries.count(); ++row) {
        const auto found = rows.find(keyOf(entries, row));
        if (found != rows.end() && found->second < 0)
            found->second = row;
    }
    QStringList sites;
    for (const Allowed &allowed : m_allowed) {
        const qsizetype row = rows.at(allowed.entry);
        const QString host = WebAddress { QString(), allowed.host, -1 }.shownHost();
        sites.append(row >= 0 ? tr("%1 at %2").arg(entries.text(row, EntryStore::Username), host)
                              : tr("an entry no longer in the vault, at %1").arg(host));
    }
    return sites;
}

void BrowserConsent::remove(const QList<int> &indexes)
{
    QList<int> sorted = indexes;
    // Removing from the highest index down keeps the lower indexes pointing at the same pairs;
    // indexes out of range are ignored.
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    for (const int index : sorted) {
        if (index >= 0 && index < m_allowed.size())
            m_allowed.removeAt(index);
    }
    save();
}

void BrowserConsent::save() const
{
    QStringList pairs;
    for (const Allowed &allowed : m_allowed)
        pairs.append(QString::fromLatin1(allowed.host + '=' + allowed.entry));
    platform().saveSetting(Branding.productName, Section, AllowedKey, pairs.join(u' '));
}

#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <functional>
#include <map>

struct Entry;
class EntryStore;

// What the user allowed and denied the browser: "Always Allow" per entry and site, kept in the
// settings file (the site's host and a hash of the entry's user name and location, never the
// entry itself), and "Deny" per site for ten minutes, in this run only.
class BrowserConsent
{
    Q_DECLARE_TR_FUNCTIONS(BrowserConsent)

public:
    static constexpr qint64 DenialMilliseconds = 10 * 60 * 1000;

    // The clock is the platform's, in milliseconds.
    explicit BrowserConsent(std::function<qint64()> clock);

    bool isAllowed(const Entry &entry, const QByteArray &host) const;
    void allowAlways(const Entry &entry, const QByteArray &host);
    void deny(const QByteArray &host);
    bool isDenied(const QByteArray &host) const;

    // The remembered sites, each as "alice at login.example.com" for the entries found in the
    // store, in the order remove() counts them.
    QStringList describe(const EntryStore &entries) const;
    void remove(const QList<int> &indexes);

private:
    struct Allowed
    {
        QByteArray host;
        QByteArray entry;
    };
    static QByteArray keyOf(const Entry &entry);
    static QByteArray keyOf(const EntryStore &entries, qsizetype row);
    void save() const;

    std::function<qint64()> m_clock;
    QList<Allowed> m_allowed;
    std::map<QByteArray, qint64> m_deniedAt;
};

#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

class EntryStore;

// The public suffixes (com, co.uk, github.io, ...): the names under which anyone may register a
// domain of their own. Read from the Public Suffix List as Debian's publicsuffix package ships it.
class PublicSuffixList
{
public:
    static constexpr const char *SystemFile = "/usr/share/publicsuffix/public_suffix_list.dat";

    // The list of the system, read once; empty when the file is missing.
    static const PublicSuffixList &system();
    static PublicSuffixList fromText(QByteArrayView text);

    bool isEmpty() const { return m_rules.isEmpty() && m_wildcards.isEmpty(); }
    // Whether the host (ASCII, lower case) is a public suffix by a rule of the list.
    bool isPublicSuffix(QByteArrayView host) const;
    // Whether the host ends in a public suffix the list names and has a label of its own before it.
    bool endsInPublicSuffix(QByteArrayView host) const;
    // The registrable part of the host: its public suffix and one label more (the host itself
    // when it has no more labels, or nothing when the host is a public suffix).
    QByteArray registrableDomain(QByteArrayView host) const;

private:
    // The length of the longest suffix of the host that the list names, 0 for none.
    qsizetype suffixLength(QByteArrayView host) const;

    QSet<QByteArray> m_rules;
    // "*.ck" is kept as "ck"; "!www.ck" as "www.ck".
    QSet<QByteArray> m_wildcards;
    QSet<QByteArray> m_exceptions;
};

// A web address as browser filling reads it: an http(s) page, or an entry's location. Hosts are
// kept in their ASCII form, lower case, so internationalised names compare as DNS sees them.
struct WebAddress
{
    // Empty for a location without a scheme, which stands for both http and https.
    QString scheme;
    QByteArray host;
    // -1 where none is given.
    int port = -1;

    // A page's address: http or https with a host; nothing for any other.
    static std::optional<WebAddress> fromPage(const QString &url);
    // An entry's location read as a web address: one with an http(s) scheme, or a host name
    // ending in a public suffix, with or without a path ("mail.example.org", "example.de/login").
    // Nothing for other locations ("/srv/bob", "Office WiFi").
    static std::optional<WebAddress> fromLocation(const QString &location,
                                                  const PublicSuffixList &suffixes);

    // The port the page is reached on: its own, or its scheme's default.
    int effectivePort() const;
    bool isIpAddress() const;
    // The host as people read it: internationalised names in their own letters.
    QString shownHost() const;
};

// Whether a login saved for the entry's address may fill the page: the same host, or a parent
// domain of it at a label boundary that is not a public suffix; an https entry only on an https
// page; the entry's port, or the scheme's default port when it gives none.
bool loginFitsPage(const WebAddress &entry, const WebAddress &page,
                   const PublicSuffixList &suffixes);

// The rows of the entries whose location fits the page, in the store's order. Only locations that
// hold the page's registrable domain are read as addresses at all.
std::vector<qsizetype> rowsFittingPage(const EntryStore &entries, const WebAddress &page,
                                       const PublicSuffixList &suffixes);

// The location a login saved from the page is kept under: its scheme, host and port.
QString locationForPage(const WebAddress &page);

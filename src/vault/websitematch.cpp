#include "vault/websitematch.h"

#include "vault/entrystore.h"
#include "vault/foldedsearch.h"
#include "vault/vaulttext.h"

#include <QFile>
#include <QUrl>

#include <algorithm>

namespace {

QByteArray asciiHost(const QString &host)
{
    // QUrl has made the name ASCII (punycode) already; what is left is its letter case.
    return host.toLatin1().toLower();
}

bool isHttp(const QString &scheme)
{
    return scheme == u"http" || scheme == u"https";
}

std::optional<WebAddress> fromUrl(const QUrl &url)
{
    if (!url.isValid() || !isHttp(url.scheme()) || url.host().isEmpty())
        return std::nullopt;
    WebAddress address;
    address.scheme = url.scheme();
    address.host = asciiHost(url.host(QUrl::FullyEncoded));
    address.port = url.port();
    if (address.host.endsWith('.'))
        address.host.chop(1);
    if (address.host.isEmpty())
        return std::nullopt;
    return address;
}

} // namespace

const PublicSuffixList &PublicSuffixList::system()
{
    static const PublicSuffixList list = [] {
        QFile file(QString::fromLatin1(SystemFile));
        return file.open(QIODevice::ReadOnly) ? fromText(file.readAll()) : PublicSuffixList();
    }();
    return list;
}

PublicSuffixList PublicSuffixList::fromText(QByteArrayView text)
{
    PublicSuffixList list;
    const QList<QByteArray> lines = text.toByteArray().split('\n');
    for (QByteArrayView line : lines) {
        // A rule is the line's first word; comments start with "//".
        line = line.trimmed();
        if (const qsizetype blank = line.indexOf(' '); blank >= 0)
            line = line.first(blank);
        if (line.isEmpty() || line.startsWith("//"))
            continue;
        QSet<QByteArray> *rules = &list.m_rules;
        if (line.startsWith("*.")) {
            rules = &list.m_wildcards;
            line = line.sliced(2);
        } else if (line.startsWith('!')) {
            rules = &list.m_exceptions;
            line = line.sliced(1);
        }
        // Internationalised rules are written in Unicode; hosts are compared in ASCII.
        const QByteArray ascii = QUrl::toAce(QString::fromUtf8(line));
        if (!ascii.isEmpty())
            rules->insert(ascii.toLower());
    }
    return list;
}

qsizetype PublicSuffixList::suffixLength(QByteArrayView host) const
{
    // From the longest suffix to the shortest: the first the list names decides.
    for (qsizetype start = 0; start < host.size();) {
        const QByteArray suffix = host.sliced(start).toByteArray();
        if (m_exceptions.contains(suffix)) {
            // The exception's own name is registrable: its parent is the suffix.
            const qsizetype dot = suffix.indexOf('.');
            return dot < 0 ? 0 : suffix.size() - dot - 1;
        }
        if (m_rules.contains(suffix))
            return suffix.size();
        const qsizetype dot = suffix.indexOf('.');
        if (dot > 0 && m_wildcards.contains(suffix.sliced(dot + 1)))
            return suffix.size();
        if (dot < 0)
            break;
        start += dot + 1;
    }
    return 0;
}

bool PublicSuffixList::isPublicSuffix(QByteArrayView host) const
{
    return !host.isEmpty() && suffixLength(host) == host.size();
}

bool PublicSuffixList::endsInPublicSuffix(QByteArrayView host) const
{
    const qsizetype length = suffixLength(host);
    return length > 0 && length < host.size() && host.at(host.size() - length - 1) == '.'
        && host.size() - length - 1 > 0;
}

QByteArray PublicSuffixList::registrableDomain(QByteArrayView host) const
{
    const qsizetype length = suffixLength(host);
    if (length == host.size())
        return {};
    if (length == 0)
        return host.toByteArray();
    const qsizetype dot = host.first(host.size() - length - 1).lastIndexOf('.');
    return host.sliced(dot + 1).toByteArray();
}

std::optional<WebAddress> WebAddress::fromPage(const QString &url)
{
    return fromUrl(QUrl(url, QUrl::StrictMode));
}

std::optional<WebAddress> WebAddress::fromLocation(const QString &location,
                                                   const PublicSuffixList &suffixes)
{
    const QString trimmed = location.trimmed();
    const qsizetype colon = trimmed.indexOf(u':');
    const QString scheme = trimmed.first(std::max<qsizetype>(colon, 0)).toLower();
    if (colon > 0 && isHttp(scheme) && trimmed.mid(colon + 1).startsWith(u"//"))
        return fromUrl(QUrl(trimmed, QUrl::StrictMode));
    // Without a scheme: a bare host name, perhaps with a port and a path, whose last labels are
    // a public suffix. Anything with a blank, or that starts like a path, is not a web address.
    if (trimmed.isEmpty() || trimmed.startsWith(u'/') || trimmed.startsWith(u'.')
        || trimmed.contains(u' ') || trimmed.contains(u'@'))
        return std::nullopt;
    std::optional<WebAddress> address
        = fromUrl(QUrl(QStringLiteral("http://") + trimmed, QUrl::StrictMode));
    if (!address || address->isIpAddress() || !suffixes.endsInPublicSuffix(address->host))
        return std::nullopt;
    address->scheme.clear();
    return address;
}

int WebAddress::effectivePort() const
{
    if (port >= 0)
        return port;
    return scheme == u"https" ? 443 : 80;
}

bool WebAddress::isIpAddress() const
{
    // QUrl has checked the address's form: an IPv6 one holds colons, an IPv4 one only digits and
    // dots (no name ends in a label of digits alone).
    if (host.contains(':'))
        return true;
    const qsizetype dot = host.lastIndexOf('.');
    const QByteArrayView last = QByteArrayView(host).sliced(dot + 1);
    return !last.isEmpty()
        && std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; });
}

QString WebAddress::shownHost() const
{
    const QString unicode = isIpAddress() ? QString() : QUrl::fromAce(host);
    return unicode.isEmpty() ? QString::fromLatin1(host) : unicode;
}

bool loginFitsPage(const WebAddress &entry, const WebAddress &page,
                   const PublicSuffixList &suffixes)
{
    if (entry.scheme == u"https" && page.scheme != u"https")
        return false;
    // A location without a port stands for the page scheme's own default port.
    const int entryPort = entry.port >= 0 ? entry.port : (page.scheme == u"https" ? 443 : 80);
    if (entryPort != page.effectivePort())
        return false;
    if (entry.host == page.host)
        return true;
    // A parent domain, at a label boundary, that is neither an address nor a public suffix.
    return page.host.endsWith(QByteArray('.' + entry.host)) && !entry.isIpAddress()
        && !page.isIpAddress() && !suffixes.isEmpty() && !suffixes.isPublicSuffix(entry.host)
        && suffixes.endsInPublicSuffix(entry.host);
}

std::vector<qsizetype> rowsFittingPage(const EntryStore &entries, const WebAddress &page,
                                       const PublicSuffixList &suffixes)
{
    // Every location that fits names the page's registrable domain, in its ASCII form or as
    // written in Unicode.
    QByteArray domain = page.isIpAddress() ? page.host : suffixes.registrableDomain(page.host);
    if (domain.isEmpty())
        domain = page.host;
    const FoldedSearch ascii(QString::fromLatin1(domain));
    const QString unicode = QUrl::fromAce(domain);
    const FoldedSearch written(unicode);
    const bool sameWritten = unicode == QLatin1StringView(domain);
    std::vector<qsizetype> rows;
    for (qsizetype row = 0; row < entries.count(); ++row) {
        const QByteArrayView location = entries.bytes(row, EntryStore::Location);
        if (!ascii.isIn(location) && (sameWritten || !written.isIn(location)))
            continue;
        const auto address
            = WebAddress::fromLocation(entries.text(row, EntryStore::Location), suffixes);
        if (address && loginFitsPage(*address, page, suffixes))
            rows.push_back(row);
    }
    return rows;
}

QString locationForPage(const WebAddress &page)
{
    // The host as people write it, where the vault's code page holds its letters.
    QString host = page.shownHost();
    if (!VaultText::lineProblem(QString(), host).isEmpty())
        host = QString::fromLatin1(page.host);
    if (host.contains(u':'))
        host = u'[' + host + u']';
    QString location = page.scheme + u"://" + host;
    if (page.port >= 0 && page.port != (page.scheme == u"https" ? 443 : 80))
        location += u':' + QString::number(page.port);
    return location;
}

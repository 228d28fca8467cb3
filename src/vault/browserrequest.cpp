/*
 * Turns the host's channel line into a checked BrowserRequest and back. fromChannel splits off the
 * browser name and hands the rest to parse, which checks the size, the JSON shape, the kind, the
 * page address and, for a save, that the login fits the vault's text. Each refusal is a ready
 * error answer written through the refusal pointer. toJson and toChannel build the line the other
 * way, and error shapes every failure answer.
 */
#include "vault/browserrequest.h"

#include "vault/vaulttext.h"
#include "vault/websitematch.h"
#include "vault/wipe.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// The longest page address taken; browsers keep theirs far shorter in practice.
constexpr qsizetype LongestUrl = 8 * 1024;

// Ties each Kind to its "type" word; toJson indexes Kinds by int(kind), so the entries must stay
// in the enum's order.
struct KindName
{
    BrowserRequest::Kind kind;
    QLatin1StringView name;
};

constexpr KindName Kinds[] = {
    { BrowserRequest::Kind::Logins, QLatin1StringView("logins") },
    { BrowserRequest::Kind::Save, QLatin1StringView("save") },
};

} // namespace

std::optional<BrowserRequest> BrowserRequest::fromChannel(QByteArrayView line, QByteArray *refusal)
{
    // With no space, blank is -1, so the name is empty and the request is refused; sliced(blank +
    // 1) is only reached when a space exists. For "Firefox {...}", blank is 7 and the JSON starts
    // at 8.
    const qsizetype blank = line.indexOf(' ');
    const QByteArrayView name = line.first(std::max<qsizetype>(blank, 0));
    // Only ASCII letters, 1 to LongestBrowserName of them, so fromLatin1 reads the name unchanged
    // and toLatin1 writes it back the same.
    const bool named = !name.isEmpty() && name.size() <= LongestBrowserName
        && std::all_of(name.begin(), name.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
    if (!named) {
        *refusal = error(BrowserError::BadRequest, tr("The request names no browser."));
        return std::nullopt;
    }
    return parse(QString::fromLatin1(name), line.sliced(blank + 1), refusal);
}

std::optional<BrowserRequest> BrowserRequest::parse(const QString &browser, QByteArrayView json,
                                                    QByteArray *refusal)
{
    // Each refusal writes the answer to send back and yields no request.
    const auto refuse = [refusal](QLatin1StringView code, const QString &message) {
        *refusal = error(code, message);
        return std::nullopt;
    };
    // Checked before parsing, so an oversized body never reaches the JSON reader.
    if (json.size() > LongestRequest)
        return refuse(BrowserError::TooLarge, tr("The request is too large."));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return refuse(BrowserError::BadRequest, tr("The request is not a JSON object."));
    const QJsonObject object = document.object();
    BrowserRequest request;
    request.browser = browser;
    // A missing or non-string "type" reads as an empty string, which matches no kind.
    const QString type = object.value(u"type").toString();
    const auto kind = std::find_if(std::begin(Kinds), std::end(Kinds),
                                   [&](const KindName &each) { return each.name == type; });
    if (kind == std::end(Kinds))
        return refuse(BrowserError::BadRequest, tr("Unknown request \"%1\".").arg(type.left(40)));
    request.kind = kind->kind;
    // A missing or non-string value leaves the field empty and reports false.
    const auto text = [&object](QStringView key, QString *into) {
        const QJsonValue value = object.value(key);
        *into = value.toString();
        return value.isString();
    };
    if (!text(u"url", &request.url) || request.url.size() > LongestUrl)
        return refuse(BrowserError::BadRequest, tr("The request names no page."));
    if (!WebAddress::fromPage(request.url))
        return refuse(BrowserError::NotAWebPage,
                      tr("Corvelle fills only web pages (http or https)."));
    // The user name may be empty, but both fields must be strings and the password must not be
    // empty.
    if (request.kind == Kind::Save) {
        if (!text(u"username", &request.username) || !text(u"password", &request.password)
            || request.password.isEmpty())
            return refuse(BrowserError::BadRequest, tr("A login to save needs a password."));
        // The vault's code page and its separator decide what can be stored.
        QString problem
            = VaultText::recordFieldProblem(tr("The user name"), request.username, false);
        if (problem.isEmpty())
            problem = VaultText::recordFieldProblem(tr("The password"), request.password, false);
        // The password is already copied into the request, so it is overwritten before the refused
        // request is dropped.
        if (!problem.isEmpty()) {
            request.wipe();
            return refuse(BrowserError::CannotStore, problem);
        }
    }
    return request;
}

QByteArray BrowserRequest::toJson() const
{
    // Kinds holds both kinds in enum order, so int(kind) indexes its word.
    QJsonObject object { { QStringLiteral("type"), Kinds[int(kind)].name },
                         { QStringLiteral("url"), url } };
    if (kind == Kind::Save) {
        object.insert(u"username", username);
        object.insert(u"password", password);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray BrowserRequest::toChannel() const
{
    // The inverse of fromChannel: the channel word, the name, one space and the compact JSON;
    // fromChannel is handed what follows the word.
    return ChannelWord.toByteArray() + browser.toLatin1() + ' ' + toJson();
}

void BrowserRequest::wipe()
{
    ::wipe(password);
}

QByteArray BrowserRequest::error(QLatin1StringView code, const QString &message)
{
    return QJsonDocument(QJsonObject { { QStringLiteral("error"), code },
                                       { QStringLiteral("message"), message } })
        .toJson(QJsonDocument::Compact);
}

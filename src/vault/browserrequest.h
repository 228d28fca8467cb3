#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <optional>

// What the browser extension asks of the open Corvelle, as its host hands it over the user's
// channel: the logins for a page, or to save one typed into it. The channel's line is
// "browser NAME JSON": the browser the host found out, then the extension's request, one JSON
// object. Each answer is one JSON object too, what was asked or {"error": code, "message": text}.
struct BrowserRequest
{
    Q_DECLARE_TR_FUNCTIONS(BrowserRequest)

public:
    enum class Kind { Logins, Save };

    // The longest request the host relays, and the longest answer the browser takes.
    static constexpr qsizetype LongestRequest = 64 * 1024;
    static constexpr qsizetype LongestAnswer = 1024 * 1024;
    // The word the channel's line starts with, and the longest browser name after it.
    static constexpr QByteArrayView ChannelWord = "browser ";
    static constexpr qsizetype LongestBrowserName = 32;
    static constexpr qsizetype LongestChannelLine
        = ChannelWord.size() + LongestBrowserName + 1 + LongestRequest;

    Kind kind = Kind::Logins;
    // The browser that asks, as the host found it out ("Chromium", "Firefox").
    QString browser;
    // The page's address; for a save, the user name and password typed into its form.
    QString url;
    QString username;
    QString password;

    // Reads and checks the channel's line (after its word); nothing, with the answer to send
    // back, when it is no request.
    static std::optional<BrowserRequest> fromChannel(QByteArrayView line, QByteArray *refusal);
    // Reads and checks the extension's request, from the browser named.
    static std::optional<BrowserRequest> parse(const QString &browser, QByteArrayView json,
                                               QByteArray *refusal);
    // The request as the extension sends it, and as the host hands it on.
    QByteArray toJson() const;
    QByteArray toChannel() const;
    // Overwrites the password's copies.
    void wipe();

    // The answer for a request that failed: a code the extension acts on and a sentence for the
    // user.
    static QByteArray error(QLatin1StringView code, const QString &message);
};

// The codes of the error answers.
namespace BrowserError {
inline constexpr QLatin1StringView BadRequest("bad-request");
inline constexpr QLatin1StringView WrongCaller("wrong-caller");
inline constexpr QLatin1StringView NotAWebPage("not-a-web-page");
inline constexpr QLatin1StringView CannotStore("cannot-store");
inline constexpr QLatin1StringView Denied("denied");
inline constexpr QLatin1StringView Cancelled("cancelled");
inline constexpr QLatin1StringView NotRunning("not-running");
inline constexpr QLatin1StringView NoAnswer("no-answer");
inline constexpr QLatin1StringView TooLarge("too-large");
} // namespace BrowserError

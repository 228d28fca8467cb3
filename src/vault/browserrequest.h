#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <optional>

// What the browser extension asks of the open Corvelle, as its host hands it over the user's
// channel: the logins for a page, or to save one typed into it. Each request is one JSON object;
// each answer too, either what was asked or {"error": code, "message": text}.
struct BrowserRequest
{
    Q_DECLARE_TR_FUNCTIONS(BrowserRequest)

public:
    enum class Kind { Logins, Save };

    // The longest request the host relays, and the longest answer the browser takes.
    static constexpr qsizetype LongestRequest = 64 * 1024;
    static constexpr qsizetype LongestAnswer = 1024 * 1024;
    // The word the channel's line starts with.
    static constexpr QByteArrayView ChannelWord = "browser ";

    Kind kind = Kind::Logins;
    // The browser that asks, as the host found it out ("Chromium", "Firefox").
    QString browser;
    // The page's address; for a save, the user name and password typed into its form.
    QString url;
    QString username;
    QString password;

    // Reads and checks a request; nothing, with the answer to send back, when it is not one.
    // A request from the extension names no browser; one that Corvelle reads must.
    static std::optional<BrowserRequest> parse(QByteArrayView json, bool needsBrowser,
                                               QByteArray *refusal);
    QByteArray toJson() const;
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

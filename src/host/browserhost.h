#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The browser's side of Corvelle: the browser starts it for one message of the extension, and it
// hands that message to the Corvelle that has the vault open, over the user's channel, and the
// answer back. It starts Corvelle, as the desktop's menu would, when none is open, and waits for
// its gate. It keeps nothing: the answer goes out, its copies are wiped and the host ends.
// Corvelle reads and checks the request itself; the host checks only its caller and its frame.
class BrowserHost
{
public:
    // The extension's ids: Chromium's, fixed by the key in its manifest, and Firefox's.
    static constexpr std::string_view ChromiumExtension = CORVELLE_CHROMIUM_EXTENSION;
    static constexpr std::string_view FirefoxExtension = CORVELLE_FIREFOX_EXTENSION;
    // The longest request the host relays, and the longest answer the browser takes.
    static constexpr size_t LongestRequest = 64 * 1024;
    static constexpr size_t LongestAnswer = 1024 * 1024;

    struct Waits
    {
        // For a Corvelle just started to take requests (the gate comes first in it).
        int startMilliseconds = 180'000;
        // For the answer: the user may have a consent window to answer first.
        int answerMilliseconds = 300'000;
    };

    // The browser that started the host, named for the user, when its caller is our extension:
    // Chromium passes the caller's origin, Firefox the manifest's path and the extension's id.
    static std::optional<std::string> browserOf(const std::vector<std::string> &arguments);
    // An answer for a request that failed: a code the extension acts on and a sentence for the
    // user (plain ASCII without quotes).
    static std::string error(std::string_view code, std::string_view message);

    BrowserHost(std::string channelName, std::string browser, std::function<bool()> startCorvelle);
    BrowserHost(std::string channelName, std::string browser, std::function<bool()> startCorvelle,
                Waits waits);

    // The answer to one message of the extension: Corvelle's own, or an error answer.
    std::string answer(std::string_view message) const;

private:
    std::string m_channel;
    std::string m_browser;
    std::function<bool()> m_startCorvelle;
    Waits m_waits;
};

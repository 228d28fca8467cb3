/*
 * Relays one message of the extension to the running Corvelle and gives back what goes to the
 * browser. answer checks the request's frame, puts the browser's name in front of it and sends it
 * as one line through HostChannel::ask. When no one listens, it starts Corvelle once and keeps
 * asking until the start wait runs out. It then turns the AskResult into Corvelle's answer or an
 * error object, and wipes the line and any refused answer first.
 */
#include "host/browserhost.h"

#include "host/hostchannel.h"
#include "host/nativemessages.h"

#include <chrono>
#include <thread>

namespace {

// How often a Corvelle that is starting is looked for.
constexpr auto LookInterval = std::chrono::milliseconds(100);

// These blanks, and newlines, are skipped before the request; a newline anywhere after the opening
// brace makes answer refuse the request.
bool isBlank(char character)
{
    return character == ' ' || character == '\t' || character == '\r';
}

} // namespace

std::optional<std::string> BrowserHost::browserOf(const std::vector<std::string> &arguments)
{
    const std::string chromium = "chrome-extension://" + std::string(ChromiumExtension) + '/';
    if (arguments.size() >= 1 && arguments[0] == chromium)
        return "Chromium";
    if (arguments.size() >= 2 && arguments[1] == FirefoxExtension)
        return "Firefox";
    return std::nullopt;
}

std::string BrowserHost::error(std::string_view code, std::string_view message)
{
    return "{\"error\":\"" + std::string(code) + "\",\"message\":\"" + std::string(message) + "\"}";
}

BrowserHost::BrowserHost(std::string channelName, std::string browser,
                         std::function<bool()> startCorvelle)
    : BrowserHost(std::move(channelName), std::move(browser), std::move(startCorvelle), Waits())
{ }

BrowserHost::BrowserHost(std::string channelName, std::string browser,
                         std::function<bool()> startCorvelle, Waits waits)
    : m_channel(std::move(channelName))
    , m_browser(std::move(browser))
    , m_startCorvelle(std::move(startCorvelle))
    , m_waits(waits)
{ }

std::string BrowserHost::answer(std::string_view message) const
{
    // The channel carries one line: a request is one JSON object, which has no line end of its
    // own unless it is no request at all.
    size_t first = 0;
    while (first < message.size() && (isBlank(message[first]) || message[first] == '\n'))
        ++first;
    // The whole message is measured, leading blanks included, so 64 KiB of JSON with one leading
    // space is refused.
    if (message.size() > LongestRequest)
        return error("too-large", "The request is too large.");
    if (first == message.size() || message[first] != '{'
        || message.find('\n', first) != std::string_view::npos)
        return error("bad-request", "The request is not a JSON object.");
    // Corvelle receives "browser <name> <object>", for example "browser Firefox {...}", without
    // the leading blanks.
    std::string line = "browser " + m_browser + ' ';
    line.append(message.substr(first));

    std::string answer;
    bool started = false;
    // Taken before the first ask, so the start wait counts from the first look, not from when
    // Corvelle was started.
    const auto startedAt = std::chrono::steady_clock::now();
    HostChannel::AskResult result;
    for (;;) {
        result
            = HostChannel::ask(m_channel, line, m_waits.answerMilliseconds, &answer, LongestAnswer);
        if (result != HostChannel::AskResult::NoOne)
            break;
        // Only the first NoOne starts Corvelle. Later ones are retried every LookInterval until
        // startMilliseconds pass: with the default 180 s, that is about 1800 looks if each ask
        // fails at once.
        if (!started) {
            started = true;
            if (!m_startCorvelle()) {
                NativeMessages::wipe(line);
                return error("not-running", "Corvelle is not running and could not be started.");
            }
        } else if (std::chrono::steady_clock::now() - startedAt
                   > std::chrono::milliseconds(m_waits.startMilliseconds)) {
            break;
        }
        std::this_thread::sleep_for(LookInterval);
    }
    NativeMessages::wipe(line);
    switch (result) {
    case HostChannel::AskResult::Answered:
        break;
    case HostChannel::AskResult::NoOne:
        return error("not-running", "Corvelle was started but did not open the vault.");
    case HostChannel::AskResult::NotOurs:
        return error("wrong-caller", "The channel of Corvelle is held by another user.");
    case HostChannel::AskResult::NoAnswer:
        return error("cancelled",
                     "Corvelle did not answer: the master password was not entered, "
                     "or Corvelle was closed.");
    }
    // Only an object goes on to the browser; Corvelle writes nothing else.
    if (answer.empty() || answer.front() != '{' || answer.back() != '}') {
        NativeMessages::wipe(answer);
        return error("no-answer", "The answer of Corvelle could not be read.");
    }
    return answer;
}

#include "host/browserhost.h"

#include "vault/browserrequest.h"
#include "vault/userchannel.h"
#include "vault/wipe.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QThread>

namespace {

// How often a Corvelle that is starting is looked for.
constexpr int LookMilliseconds = 100;

} // namespace

std::optional<QString> BrowserHost::browserOf(const QStringList &arguments)
{
    const QString chromium = QStringLiteral("chrome-extension://%1/").arg(ChromiumExtension);
    if (arguments.size() >= 1 && arguments.at(0) == chromium)
        return QStringLiteral("Chromium");
    if (arguments.size() >= 2 && arguments.at(1) == FirefoxExtension)
        return QStringLiteral("Firefox");
    return std::nullopt;
}

BrowserHost::BrowserHost(QString channelName, QString browser, std::function<bool()> startCorvelle,
                         Waits waits)
    : m_channel(std::move(channelName))
    , m_browser(std::move(browser))
    , m_startCorvelle(std::move(startCorvelle))
    , m_waits(waits)
{ }

QByteArray BrowserHost::answer(QByteArrayView message) const
{
    QByteArray refusal;
    std::optional<BrowserRequest> request = BrowserRequest::parse(message, false, &refusal);
    if (!request)
        return refusal;
    request->browser = m_browser;
    QByteArray line = BrowserRequest::ChannelWord.toByteArray() + request->toJson();
    request->wipe();

    QByteArray answer;
    bool started = false;
    QElapsedTimer starting;
    UserChannel::AskResult result;
    for (;;) {
        result = UserChannel::ask(m_channel, line, m_waits.answerMilliseconds, &answer,
                                  BrowserRequest::LongestAnswer);
        if (result != UserChannel::AskResult::NoOne)
            break;
        if (!started) {
            started = true;
            starting.start();
            if (!m_startCorvelle()) {
                wipe(line);
                return BrowserRequest::error(
                    BrowserError::NotRunning,
                    tr("Corvelle is not running and could not be started."));
            }
        } else if (starting.hasExpired(m_waits.startMilliseconds)) {
            break;
        }
        QThread::msleep(LookMilliseconds);
    }
    wipe(line);
    switch (result) {
    case UserChannel::AskResult::Answered:
        break;
    case UserChannel::AskResult::NoOne:
        return BrowserRequest::error(BrowserError::NotRunning,
                                     tr("Corvelle was started but did not open the vault."));
    case UserChannel::AskResult::NotOurs:
        return BrowserRequest::error(BrowserError::WrongCaller,
                                     tr("Corvelle's channel is held by another user."));
    case UserChannel::AskResult::NoAnswer:
        return BrowserRequest::error(
            BrowserError::Cancelled,
            tr("Corvelle did not answer: the master password was not entered, or Corvelle "
               "was closed."));
    }
    // Only a JSON object goes on to the browser.
    if (!QJsonDocument::fromJson(answer).isObject()) {
        wipe(answer);
        return BrowserRequest::error(BrowserError::NoAnswer,
                                     tr("Corvelle's answer could not be read."));
    }
    return answer;
}

/*
 * Carries requests from a later start, from the browser's host and from the companion over one
 * UserChannel per vault. The constructor turns each line the channel receives into a signal. A
 * "seal-key" line goes to keyAsked with its salt decoded from hex. A line with the browser's word
 * goes to browserAsked with the rest of the line. A known request word is answered "ok" and goes
 * to requested, and any other line drops its client. The static side, requestFrom and handOver,
 * runs in the later start: it maps the arguments to a request and sends that request's word,
 * waiting for "ok"; nothing arrives here until listen() succeeds.
 */
#include "startup/runningprogram.h"

#include "vault/browserrequest.h"
#include "vault/userchannel.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// How long a later start waits for the answer.
constexpr int AnswerMilliseconds = 3000;

// Ties each request to its command-line argument and to the word sent on the channel; Raise has no
// argument, so it is what an empty argument list asks for.
struct RequestWord
{
    RunningProgram::Request request;
    QLatin1StringView argument;
    QByteArrayView word;
};

// Searched three ways: by word for received lines, by argument in requestFrom, and by request in
// handOver.
constexpr RequestWord Words[] = {
    { RunningProgram::Request::Raise, {}, "raise" },
    { RunningProgram::Request::NewEntry, QLatin1StringView("--new-entry"), "new-entry" },
    { RunningProgram::Request::Lock, QLatin1StringView("--lock"), "lock" },
};

// The companion's request for the sealed vault's key: the word, then the salt in hex.
constexpr QByteArrayView SealKeyWord = "seal-key ";

} // namespace

RunningProgram::RunningProgram(QObject *parent)
    : QObject(parent)
    , m_channel(new UserChannel(BrowserRequest::LongestChannelLine, this))
{
    connect(m_channel, &UserChannel::clientGone, this, &RunningProgram::browserGone);
    connect(m_channel, &UserChannel::lineReceived, this,
            [this](quint64 client, const QByteArray &line) {
                // The two prefix checks come before the word table, so a seal-key or browser line
                // is never compared with the request words.
                if (line.startsWith(SealKeyWord))
                    return Q_EMIT keyAsked(client,
                                           QByteArray::fromHex(line.sliced(SealKeyWord.size())));
                // The browser's request goes on without its word and stays unanswered until
                // answer() is called for that client.
                if (line.startsWith(BrowserRequest::ChannelWord))
                    return Q_EMIT browserAsked(client,
                                               line.sliced(BrowserRequest::ChannelWord.size()));
                const auto found
                    = std::find_if(std::begin(Words), std::end(Words),
                                   [&](const RequestWord &word) { return word.word == line; });
                // A line that is no known word gets no reply; its client is dropped.
                if (found == std::end(Words))
                    return m_channel->drop(client);
                // The reply goes out before the signal, so the later start gets its "ok" before
                // this program handles the request.
                m_channel->answer(client, "ok");
                Q_EMIT requested(found->request);
            });
}

RunningProgram::~RunningProgram() = default;

void RunningProgram::answer(quint64 client, const QByteArray &reply)
{
    m_channel->answer(client, reply);
}

std::optional<RunningProgram::Request> RunningProgram::requestFrom(const QStringList &arguments)
{
    // With nothing after the program's own name, the request is to come forward; with several
    // arguments the last wins, e.g. "--lock --new-entry" gives NewEntry.
    Request request = Request::Raise;
    for (const QString &argument : arguments.mid(1)) {
        const auto found
            = std::find_if(std::begin(Words), std::end(Words), [&](const RequestWord &word) {
                  // Raise's empty argument is never matched, so an empty-string argument is
                  // refused like any unknown one.
                  return !word.argument.isEmpty() && argument == word.argument;
              });
        if (found == std::end(Words))
            return std::nullopt;
        request = found->request;
    }
    return request;
}

QString RunningProgram::channelName(const QString &vaultPath)
{
    return UserChannel::nameForVault(vaultPath);
}

RunningProgram::HandOver RunningProgram::handOver(const QString &vaultPath, Request request,
                                                  QString *problem)
{
    const auto word
        = std::find_if(std::begin(Words), std::end(Words),
                       [&](const RequestWord &each) { return each.request == request; });
    QByteArray answer;
    // The request's word is sent on the vault's channel, and the reply is waited for up to
    // AnswerMilliseconds (three seconds).
    switch (UserChannel::ask(channelName(vaultPath), word->word, AnswerMilliseconds, &answer)) {
    case UserChannel::AskResult::NoOne:
        return HandOver::NoOne;
    case UserChannel::AskResult::NotOurs:
        *problem = QCoreApplication::translate(
            "RunningProgram", "the channel of the running Corvelle is held by another user");
        return HandOver::Failed;
    case UserChannel::AskResult::NoAnswer:
        *problem
            = QCoreApplication::translate("RunningProgram", "the running Corvelle did not answer");
        return HandOver::Failed;
    case UserChannel::AskResult::Answered:
        break;
    }
    // Only the exact reply "ok" counts as taken; any other reply, an empty one included, fails
    // with a reason.
    if (answer == "ok")
        return HandOver::Taken;
    *problem = QCoreApplication::translate("RunningProgram",
                                           "the running Corvelle did not take the request");
    return HandOver::Failed;
}

bool RunningProgram::listen(const QString &vaultPath, QString *problem)
{
    // For Failed, problem keeps whatever the channel's listen wrote there; only Taken gets this
    // program's own sentence.
    switch (m_channel->listen(channelName(vaultPath), problem)) {
    case UserChannel::ListenResult::Listening:
        return true;
    case UserChannel::ListenResult::Taken:
        *problem = QCoreApplication::translate("RunningProgram",
                                               "another Corvelle listens for this vault");
        return false;
    case UserChannel::ListenResult::Failed:
        break;
    }
    return false;
}

#include "host/browserhost.h"
#include "host/hostchannel.h"
#include "host/nativemessages.h"
#include "vault/browserrequest.h"
#include "vault/userchannel.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

QJsonObject object(const std::string &json)
{
    return object(QByteArray::fromStdString(json));
}

// A request for the logins of a page, as the extension sends it.
const std::string LoginsRequest = R"({"type":"logins","url":"https://a.example/"})";

template <typename Json>
QString errorOf(const Json &json)
{
    return object(json).value(u"error").toString();
}

} // namespace

// The host between the browser and Corvelle: the browser's frames, the requests it lets through
// and those it answers itself, and the relay over a real channel to a stand-in for Corvelle.
class tst_BrowserHost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void framesArriveInAnyPieces();
    void requestsAreChecked_data();
    void requestsAreChecked();
    void onlyTheExtensionIsACaller();
    void hostAndWindowNameTheSameChannel();
    void relaysToCorvelleAndStartsOneWhenNoneRuns();
    void corvelleThatCloses();

private:
    QTemporaryDir m_runtime;
};

void tst_BrowserHost::init()
{
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

void tst_BrowserHost::framesArriveInAnyPieces()
{
    const std::string message = R"({"type":"logins","url":"https://example.com/"})";
    const std::string stream = NativeMessages::frame(message) + NativeMessages::frame("{}");
    // Cut anywhere, the first message comes whole once its bytes are all there.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        std::string taken;
        size_t used = 0;
        const auto result
            = NativeMessages::take(std::string_view(stream).substr(0, cut), 1024, &taken, &used);
        if (cut < 4 + message.size()) {
            QCOMPARE(result, NativeMessages::Take::NeedMore);
        } else {
            QCOMPARE(result, NativeMessages::Take::Complete);
            QCOMPARE(taken, message);
            QCOMPARE(used, 4 + message.size());
        }
    }
    // A length past the limit is refused before anything of it is read.
    std::string taken;
    size_t used = 0;
    QCOMPARE(NativeMessages::take(NativeMessages::frame(std::string(2000, 'x')).substr(0, 4), 1024,
                                  &taken, &used),
             NativeMessages::Take::TooLarge);
    QCOMPARE(NativeMessages::take(std::string(4, '\xff'), 1024, &taken, &used),
             NativeMessages::Take::TooLarge);
}

void tst_BrowserHost::requestsAreChecked_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error"); // empty: taken
    QTest::addColumn<QString>("says");
    const auto row
        = [](const char *name, const QByteArray &json, const char *error, const char *says = "") {
              QTest::newRow(name) << json << QString::fromLatin1(error) << QString::fromUtf8(says);
          };
    row("logins", R"({"type":"logins","url":"https://example.com/a"})", "");
    row("save", R"({"type":"save","url":"http://x.example/","username":"al","password":"€ß"})", "");
    row("no JSON", "{type:", "bad-request");
    row("not an object", "[1,2]", "bad-request");
    row("empty", "", "bad-request");
    row("unknown", R"({"type":"dump","url":"https://example.com/"})", "bad-request", "dump");
    row("no url", R"({"type":"logins"})", "bad-request");
    row("url not text", R"({"type":"logins","url":5})", "bad-request");
    row("file page", R"({"type":"logins","url":"file:///etc/passwd"})", "not-a-web-page");
    row("extension page", R"({"type":"logins","url":"chrome-extension://abc/x"})",
        "not-a-web-page");
    row("no host", R"({"type":"logins","url":"https:///"})", "not-a-web-page");
    row("save without password", R"({"type":"save","url":"https://a.example/","username":"x"})",
        "bad-request");
    row("letter outside the code page",
        R"({"type":"save","url":"https://a.example/","username":"łukasz","password":"p"})",
        "cannot-store", "ł");
    row("separator",
        R"({"type":"save","url":"https://a.example/","username":"a","password":"x|||y"})",
        "cannot-store", "|||");
    const QByteArray large = R"({"type":"logins","url":"https://example.com/)"
        + QByteArray(BrowserRequest::LongestRequest, 'a') + R"("})";
    row("too large", large, "too-large");
}

void tst_BrowserHost::requestsAreChecked()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    QFETCH(QString, says);
    // Corvelle reads the line the host hands on: the browser's name, then the request.
    QByteArray refusal;
    const std::optional<BrowserRequest> request
        = BrowserRequest::fromChannel(QByteArray("Chromium " + json), &refusal);
    QCOMPARE(errorOf(refusal), error);
    QVERIFY2(object(refusal).value(u"message").toString().contains(says), refusal.constData());
    if (!request)
        return;
    QCOMPARE(request->browser, u"Chromium"_qs);
    const std::optional<BrowserRequest> again = BrowserRequest::fromChannel(
        request->toChannel().sliced(BrowserRequest::ChannelWord.size()), &refusal);
    QVERIFY(again);
    QCOMPARE(again->toChannel(), request->toChannel());
    // A line without a browser's name, or with a name that is no word, is no request.
    for (const QByteArray &unnamed :
         { json, QByteArray(" " + json), QByteArray("Chro-mium " + json),
           QByteArray(QByteArray(40, 'A') + ' ' + json) }) {
        QVERIFY(!BrowserRequest::fromChannel(unnamed, &refusal));
        QCOMPARE(errorOf(refusal), u"bad-request"_qs);
    }
}

void tst_BrowserHost::onlyTheExtensionIsACaller()
{
    const std::string chromium
        = "chrome-extension://" + std::string(BrowserHost::ChromiumExtension) + '/';
    QCOMPARE(BrowserHost::browserOf({ chromium }), std::optional<std::string>("Chromium"));
    QCOMPARE(BrowserHost::browserOf({ "/usr/lib/mozilla/native-messaging-hosts/x.json",
                                      std::string(BrowserHost::FirefoxExtension) }),
             std::optional<std::string>("Firefox"));
    using Arguments = std::vector<std::string>;
    for (const Arguments &other :
         { Arguments(), Arguments { "chrome-extension://aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/" },
           Arguments { chromium.substr(0, chromium.size() - 1) },
           Arguments { "x", "other@example.org" } })
        QVERIFY(!BrowserHost::browserOf(other));
    // The host relays only what can be one JSON object on one line.
    const BrowserHost host("corvelle-test-none", "Chromium", [] { return false; });
    for (const std::string bad : { "", "  ", "[1]", "{\"a\":\n1}", "nonsense" })
        QCOMPARE(errorOf(host.answer(bad)), u"bad-request"_qs);
    QCOMPARE(errorOf(host.answer(std::string(BrowserHost::LongestRequest + 1, '{'))),
             u"too-large"_qs);
}

void tst_BrowserHost::hostAndWindowNameTheSameChannel()
{
    // The plain host and the window program find each other: the same name for the same vault,
    // however it is reached, and the same place for its socket.
    QTemporaryDir folder;
    const QString vault = folder.filePath(u"data.enc"_qs);
    QFile(vault).open(QIODevice::WriteOnly);
    QFile::link(vault, folder.filePath(u"link.enc"_qs));
    QDir(folder.path()).mkdir(u"sub"_qs);
    for (const QString &path :
         { vault, folder.filePath(u"link.enc"_qs), folder.filePath(u"sub/../data.enc"_qs) }) {
        const QString name = UserChannel::nameForVault(path);
        QCOMPARE(QString::fromStdString(HostChannel::nameForVault(path.toStdString())), name);
        QCOMPARE(QString::fromStdString(HostChannel::socketPath(name.toStdString())),
                 UserChannel::socketPath(name));
    }
    // A vault not made yet is named by its path as it is.
    QFile::remove(vault);
    QCOMPARE(QString::fromStdString(HostChannel::nameForVault(vault.toStdString())),
             UserChannel::nameForVault(vault));
}

void tst_BrowserHost::relaysToCorvelleAndStartsOneWhenNoneRuns()
{
    const QString name = u"corvelle-test-relay"_qs;
    UserChannel corvelle(BrowserRequest::LongestChannelLine);
    QByteArray asked;
    connect(&corvelle, &UserChannel::lineReceived, this,
            [&](quint64 client, const QByteArray &line) {
                asked = line;
                // A long answer: more than the socket takes at once.
                const QByteArray answer = R"({"logins":[{"username":")" + QByteArray(300000, 'u')
                    + R"(","password":"p"}]})";
                corvelle.answer(client, answer);
            });
    std::atomic<bool> startAsked = false;
    const BrowserHost host(name.toStdString(), "Chromium", [&] { return startAsked = true; },
                           { 10000, 10000 });
    std::string answer;
    std::thread browser([&] { answer = host.answer(LoginsRequest); });
    // Nothing listens: the host starts Corvelle, then waits until it listens.
    QTRY_VERIFY(startAsked.load());
    QString problem;
    QCOMPARE(corvelle.listen(name, &problem), UserChannel::ListenResult::Listening);
    QTRY_VERIFY_WITH_TIMEOUT(!answer.empty(), 10000);
    browser.join();
    QByteArray refusal;
    const auto relayed
        = BrowserRequest::fromChannel(asked.sliced(BrowserRequest::ChannelWord.size()), &refusal);
    QVERIFY(asked.startsWith(BrowserRequest::ChannelWord) && relayed);
    QCOMPARE(relayed->browser, u"Chromium"_qs);
    QCOMPARE(relayed->url, u"https://a.example/"_qs);
    QCOMPARE(object(answer).value(u"logins").toArray().at(0).toObject().value(u"password"),
             u"p"_qs);
}

void tst_BrowserHost::corvelleThatCloses()
{
    const QString name = u"corvelle-test-closes"_qs;
    UserChannel corvelle(1024);
    QString problem;
    QCOMPARE(corvelle.listen(name, &problem), UserChannel::ListenResult::Listening);
    QSignalSpy gone(&corvelle, &UserChannel::clientGone);
    connect(&corvelle, &UserChannel::lineReceived, this, [&](quint64 client, const QByteArray &) {
        // The user cancels the gate: the request is never answered, Corvelle ends.
        QTimer::singleShot(100, &corvelle, [&corvelle, client] { corvelle.drop(client); });
    });
    const BrowserHost host(name.toStdString(), "Firefox", [] { return false; }, { 1000, 5000 });
    std::string answer;
    std::thread browser([&] { answer = host.answer(LoginsRequest); });
    QTRY_VERIFY_WITH_TIMEOUT(!answer.empty(), 10000);
    browser.join();
    QCOMPARE(errorOf(answer), u"cancelled"_qs);

    // No Corvelle, and none can be started.
    const BrowserHost lonely("corvelle-test-none", "Firefox", [] { return false; });
    QCOMPARE(errorOf(lonely.answer(LoginsRequest)), u"not-running"_qs);
    // A host that hangs up while its request waits is noticed.
    const BrowserHost impatient(name.toStdString(), "Firefox", [] { return false; }, { 1000, 300 });
    disconnect(&corvelle, &UserChannel::lineReceived, this, nullptr);
    QCOMPARE(errorOf(impatient.answer(LoginsRequest)), u"cancelled"_qs);
    QTRY_COMPARE(gone.count(), 1);
}

QTEST_GUILESS_MAIN(tst_BrowserHost)
#include "tst_browserhost.moc"

#include "host/browserhost.h"
#include "host/nativemessages.h"
#include "vault/browserrequest.h"
#include "vault/userchannel.h"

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

// A request for the logins of a page, as the extension sends it.
const QByteArray LoginsRequest = R"({"type":"logins","url":"https://a.example/"})";

QString errorOf(const QByteArray &json)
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
    const QByteArray message = R"({"type":"logins","url":"https://example.com/"})";
    const QByteArray stream = NativeMessages::frame(message) + NativeMessages::frame("{}");
    // Cut anywhere, the first message comes whole once its bytes are all there.
    for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
        QByteArray taken;
        qsizetype used = 0;
        const auto result
            = NativeMessages::take(QByteArrayView(stream).first(cut), 1024, &taken, &used);
        if (cut < 4 + message.size()) {
            QCOMPARE(result, NativeMessages::Take::NeedMore);
        } else {
            QCOMPARE(result, NativeMessages::Take::Complete);
            QCOMPARE(taken, message);
            QCOMPARE(used, 4 + message.size());
        }
    }
    // A length past the limit is refused before anything of it is read.
    QByteArray taken;
    qsizetype used = 0;
    QCOMPARE(NativeMessages::take(NativeMessages::frame(QByteArray(2000, 'x')).first(4), 1024,
                                  &taken, &used),
             NativeMessages::Take::TooLarge);
    QCOMPARE(NativeMessages::take(QByteArray("\xff\xff\xff\xff", 4), 1024, &taken, &used),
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
    QByteArray refusal;
    const std::optional<BrowserRequest> request = BrowserRequest::parse(json, false, &refusal);
    QCOMPARE(errorOf(refusal), error);
    QVERIFY2(object(refusal).value(u"message").toString().contains(says), refusal.constData());
    if (!request)
        return;
    // What the host hands on reads back the same, with the browser named.
    BrowserRequest named = *request;
    named.browser = u"Chromium"_qs;
    const std::optional<BrowserRequest> again
        = BrowserRequest::parse(named.toJson(), true, &refusal);
    QVERIFY(again);
    QCOMPARE(again->toJson(), named.toJson());
    // Corvelle takes only a request that names its browser.
    QVERIFY(!BrowserRequest::parse(request->toJson(), true, &refusal));
}

void tst_BrowserHost::onlyTheExtensionIsACaller()
{
    const QString chromium = u"chrome-extension://"_qs + BrowserHost::ChromiumExtension + u'/';
    QCOMPARE(BrowserHost::browserOf({ chromium }), u"Chromium"_qs);
    QCOMPARE(BrowserHost::browserOf({ u"/usr/lib/mozilla/native-messaging-hosts/x.json"_qs,
                                      BrowserHost::FirefoxExtension }),
             u"Firefox"_qs);
    for (const QStringList &other :
         { QStringList(),
           QStringList { u"chrome-extension://aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/"_qs },
           QStringList { chromium.chopped(1) }, QStringList { u"x"_qs, u"other@example.org"_qs } })
        QVERIFY(!BrowserHost::browserOf(other));
}

void tst_BrowserHost::relaysToCorvelleAndStartsOneWhenNoneRuns()
{
    const QString name = u"corvelle-test-relay"_qs;
    UserChannel corvelle(BrowserRequest::ChannelWord.size() + BrowserRequest::LongestRequest);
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
    const BrowserHost host(name, u"Chromium"_qs, [&] { return startAsked = true; },
                           { 10000, 10000 });
    QByteArray answer;
    std::thread browser([&] { answer = host.answer(LoginsRequest); });
    // Nothing listens: the host starts Corvelle, then waits until it listens.
    QTRY_VERIFY(startAsked.load());
    QString problem;
    QCOMPARE(corvelle.listen(name, &problem), UserChannel::ListenResult::Listening);
    QTRY_VERIFY_WITH_TIMEOUT(!answer.isEmpty(), 10000);
    browser.join();
    QByteArray refusal;
    const auto relayed
        = BrowserRequest::parse(asked.sliced(BrowserRequest::ChannelWord.size()), true, &refusal);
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
    const BrowserHost host(name, u"Firefox"_qs, [] { return false; }, { 1000, 5000 });
    QByteArray answer;
    std::thread browser([&] { answer = host.answer(LoginsRequest); });
    QTRY_VERIFY_WITH_TIMEOUT(!answer.isEmpty(), 10000);
    browser.join();
    QCOMPARE(errorOf(answer), u"cancelled"_qs);

    // No Corvelle, and none can be started.
    const BrowserHost lonely(u"corvelle-test-none"_qs, u"Firefox"_qs, [] { return false; });
    QCOMPARE(errorOf(lonely.answer(LoginsRequest)), u"not-running"_qs);
    // A host that hangs up while its request waits is noticed.
    const BrowserHost impatient(name, u"Firefox"_qs, [] { return false; }, { 1000, 300 });
    disconnect(&corvelle, &UserChannel::lineReceived, this, nullptr);
    QCOMPARE(errorOf(impatient.answer(LoginsRequest)), u"cancelled"_qs);
    QTRY_COMPARE(gone.count(), 1);
}

QTEST_GUILESS_MAIN(tst_BrowserHost)
#include "tst_browserhost.moc"

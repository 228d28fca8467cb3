#include "mainwindow/browseraccess.h"
#include "mainwindow/browserconsent.h"
#include "mainwindow/entrycommands.h"
#include "mainwindow/form1.h"
#include "mainwindow/frmbrowseraccess.h"
#include "mainwindow/frmsavelogin.h"
#include "mainwindow/frmsettings.h"
#include "startup/frmpass.h"
#include "support/vaultfixture.h"
#include "vault/vault.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

const QString Master = u"master pw"_qs;
const Entry Alice { u"alice"_qs, u"Alice-1"_qs, u"example.com"_qs };
const Entry Amy { u"amy"_qs, u"Amy-1"_qs, u"https://login.example.com"_qs };
const Entry Bob { u"bob"_qs, u"Bob-1"_qs, u"other.example.org"_qs };

QByteArray logins(const char *url)
{
    return "Chromium "
        + QJsonDocument(
              QJsonObject { { u"type"_qs, u"logins"_qs }, { u"url"_qs, QString::fromLatin1(url) } })
              .toJson(QJsonDocument::Compact);
}

QByteArray save(const char *url, const QString &username, const QString &password)
{
    return "Firefox "
        + QJsonDocument(QJsonObject { { u"type"_qs, u"save"_qs },
                                      { u"url"_qs, QString::fromLatin1(url) },
                                      { u"username"_qs, username },
                                      { u"password"_qs, password } })
              .toJson(QJsonDocument::Compact);
}

// The user names an answer gives, or its error code.
QStringList given(const QByteArray &answer)
{
    const QJsonObject object = QJsonDocument::fromJson(answer).object();
    if (object.contains(u"error"))
        return { u"error: "_qs + object.value(u"error").toString() };
    if (object.contains(u"saved"))
        return { u"saved: "_qs + object.value(u"saved").toString() };
    QStringList names;
    for (const QJsonValue &login : object.value(u"logins").toArray())
        names.append(login[u"username"].toString() + u':' + login[u"password"].toString());
    return names;
}

} // namespace

// The browser's requests in the open window: the consent before anything leaves, what is
// remembered and for how long, the gate first while locked, and saving a login as an ordinary
// change. The windows are answered by their buttons, as a user would.
class tst_BrowserAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void consentDecidesWhatLeaves();
    void theGateComesFirstAndALockCancels();
    void loginsAreSavedAsChanges();

private:
    // The request's answer; the test fails when none comes.
    QStringList ask(const QByteArray &json, quint64 id = 1);
    template <typename Window>
    Window *asking();

    std::unique_ptr<VaultFixture> m_fixture;
    Form1 *m_form = nullptr;
    QList<QByteArray> m_answers;
};

void tst_BrowserAccess::init()
{
    m_fixture = std::make_unique<VaultFixture>();
    m_fixture->writeVault(VaultFixture::vaultOf(Master, { Alice, Amy, Bob }));
    m_form = m_fixture->openWithPassword(Master);
    m_answers.clear();
}

void tst_BrowserAccess::cleanup()
{
    m_fixture.reset();
}

QStringList tst_BrowserAccess::ask(const QByteArray &json, quint64 id)
{
    const qsizetype before = m_answers.size();
    m_form->browser().take(id, json,
                           [this](const QByteArray &answer) { m_answers.append(answer); });
    return m_answers.size() > before ? given(m_answers.constLast()) : QStringList();
}

template <typename Window>
Window *tst_BrowserAccess::asking()
{
    return VaultFixture::shownWindow<Window>();
}

void tst_BrowserAccess::consentDecidesWhatLeaves()
{
    BrowserAccess &browser = m_form->browser();
    // A page no entry fits: nothing to ask.
    QCOMPARE(ask(logins("https://none.example.net/")), QStringList());
    QCOMPARE(given(m_answers.constLast()), QStringList());
    QVERIFY(!asking<frmBrowserAccess>());

    // Two entries fit: nothing leaves until the user chose and allowed one.
    QCOMPARE(ask(logins("https://login.example.com/a")), QStringList());
    auto *window = asking<frmBrowserAccess>();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), u"Browser Access"_qs);
    QCOMPARE(window->lblQuestion->text(),
             u"Chromium asks for the login of alice at login.example.com."_qs);
    QVERIFY(window->lstLogins->isVisibleTo(window));
    window->lstLogins->setCurrentRow(1);
    QCOMPARE(window->lblQuestion->text(),
             u"Chromium asks for the login of amy at login.example.com."_qs);
    // A second request waits for this one.
    QCOMPARE(ask(logins("https://other.example.org/"), 2), QStringList());
    QCOMPARE(browser.waiting(), 1);
    QTest::mouseClick(window->cmdAllowOnce, Qt::LeftButton);
    QCOMPARE(given(m_answers.at(1)), QStringList { u"amy:Amy-1"_qs });

    // The waiting one is asked next; closing its window allows nothing.
    QTRY_VERIFY(asking<frmBrowserAccess>());
    QCOMPARE(asking<frmBrowserAccess>()->lblQuestion->text(),
             u"Chromium asks for the login of bob at other.example.org."_qs);
    QVERIFY(!asking<frmBrowserAccess>()->lstLogins->isVisibleTo(asking<frmBrowserAccess>()));
    asking<frmBrowserAccess>()->close();
    QCOMPARE(given(m_answers.at(2)), QStringList { u"error: denied"_qs });

    // Allow Once asks again next time; Always Allow does not, for that entry and host only.
    QTRY_VERIFY(!asking<frmBrowserAccess>());
    ask(logins("https://login.example.com/a"));
    QTRY_VERIFY(asking<frmBrowserAccess>());
    QTest::mouseClick(asking<frmBrowserAccess>()->cmdAlwaysAllow, Qt::LeftButton);
    QCOMPARE(given(m_answers.constLast()), QStringList { u"alice:Alice-1"_qs });
    QTRY_VERIFY(!asking<frmBrowserAccess>());
    QCOMPARE(ask(logins("https://login.example.com/b")), QStringList { u"alice:Alice-1"_qs });
    QCOMPARE(ask(logins("https://www.example.com/")), QStringList());
    QVERIFY(asking<frmBrowserAccess>());

    // Deny: that site is not asked again for ten minutes, by the platform's clock.
    QTest::mouseClick(asking<frmBrowserAccess>()->cmdDeny, Qt::LeftButton);
    QCOMPARE(given(m_answers.constLast()), QStringList { u"error: denied"_qs });
    QTRY_VERIFY(!asking<frmBrowserAccess>());
    QCOMPARE(ask(logins("https://www.example.com/")), QStringList { u"error: denied"_qs });
    m_fixture->desktop.clock += BrowserConsent::DenialMilliseconds;
    QCOMPARE(ask(logins("https://www.example.com/")), QStringList());
    QVERIFY(asking<frmBrowserAccess>());
    asking<frmBrowserAccess>()->close();

    // What was allowed is remembered across runs, and Settings lists it to remove.
    BrowserConsent later([] { return qint64(0); });
    QVERIFY(later.isAllowed(Alice, "login.example.com"));
    QVERIFY(!later.isAllowed(Amy, "login.example.com"));
    m_form->openSettings();
    auto *settings = VaultFixture::shownWindow<frmSettings>();
    QCOMPARE(settings->lstAllowedSites->count(), 1);
    QCOMPARE(settings->lstAllowedSites->item(0)->text(), u"alice at login.example.com"_qs);
    settings->lstAllowedSites->setCurrentRow(0);
    QTest::mouseClick(settings->cmdRemoveSite, Qt::LeftButton);
    QCOMPARE(settings->lstAllowedSites->count(), 0);
    QTest::mouseClick(settings->cmdOK, Qt::LeftButton);
    QVERIFY(!browser.consent().isAllowed(Alice, "login.example.com"));
    QVERIFY(!BrowserConsent([] { return qint64(0); }).isAllowed(Alice, "login.example.com"));
}

void tst_BrowserAccess::theGateComesFirstAndALockCancels()
{
    // Locked: the request waits for the gate, and is asked once the user is in.
    m_form->lock();
    QVERIFY(m_fixture->gate());
    QCOMPARE(ask(logins("https://login.example.com/")), QStringList());
    QVERIFY(!asking<frmBrowserAccess>());
    frmPass *gate = m_fixture->gate();
    gate->txtPass->setText(Master);
    QTest::mouseClick(gate->cmdOK, Qt::LeftButton);
    QTRY_VERIFY(asking<frmBrowserAccess>());

    // A lock while a window asks: the window goes and the request is answered as cancelled.
    m_form->lock();
    QTRY_VERIFY(!asking<frmBrowserAccess>());
    QCOMPARE(given(m_answers.constLast()), QStringList { u"error: cancelled"_qs });

    // A host that has gone takes its window with it.
    m_fixture->gate()->txtPass->setText(Master);
    QTest::mouseClick(m_fixture->gate()->cmdOK, Qt::LeftButton);
    ask(logins("https://login.example.com/"), 7);
    QTRY_VERIFY(asking<frmBrowserAccess>());
    m_form->browser().forget(7);
    QTRY_VERIFY(!asking<frmBrowserAccess>());
    QCOMPARE(m_answers.size(), 1);

    // Requests that are no requests, or for no web page, are answered at once.
    QCOMPARE(ask("{\"type\":\"logins\",\"url\":\"https://a.example/\"}"),
             QStringList { u"error: bad-request"_qs }); // no browser named
    QCOMPARE(ask("nonsense"), QStringList { u"error: bad-request"_qs });
    QCOMPARE(ask(logins("javascript:alert(1)")), QStringList { u"error: not-a-web-page"_qs });
}

void tst_BrowserAccess::loginsAreSavedAsChanges()
{
    Vault &vault = m_form->vault();
    // A login the vault holds already: nothing to ask.
    QCOMPARE(ask(save("https://www.example.com/", u"alice"_qs, u"Alice-1"_qs)),
             QStringList { u"saved: exists"_qs });

    // A new one: saved on Save, under the page's scheme and host, and taken back by Undo.
    ask(save("https://shop.example.net:8443/login", u"erin"_qs, u"Erin-€"_qs));
    auto *window = asking<frmSaveLogin>();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), u"Save Login"_qs);
    QCOMPARE(window->lblQuestion->text(), u"Save the login of erin for shop.example.net?"_qs);
    QVERIFY(!window->cmdUpdate->isVisibleTo(window));
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
    QCOMPARE(given(m_answers.constLast()), QStringList { u"saved: added"_qs });
    const Entry erin { u"erin"_qs, u"Erin-€"_qs, u"https://shop.example.net:8443"_qs };
    QVERIFY(vault.entries().contains(erin));
    QVERIFY(m_fixture->vaultBytes().contains(
        VaultFixture::line(u"erin|||Erin-€|||https://shop.example.net:8443"_qs).chopped(2)));
    QCOMPARE(m_form->mnuUndo->text(), u"Undo Add"_qs);
    m_form->commands().Undo();
    QVERIFY(!vault.entries().contains(erin));

    // A changed password: Update puts it in place of the old one, as one edit.
    QTRY_VERIFY(!asking<frmSaveLogin>());
    ask(save("https://login.example.com/", u"amy"_qs, u"Amy-2"_qs));
    window = asking<frmSaveLogin>();
    QVERIFY(window->cmdUpdate->isVisibleTo(window));
    QTest::mouseClick(window->cmdUpdate, Qt::LeftButton);
    QCOMPARE(given(m_answers.constLast()), QStringList { u"saved: updated"_qs });
    QCOMPARE(vault.count(), 3);
    QVERIFY(vault.entries().contains(Entry { u"amy"_qs, u"Amy-2"_qs, Amy.location }));
    QCOMPARE(m_form->mnuUndo->text(), u"Undo Edit"_qs);
    QVERIFY(m_form->statusText().contains(u"Updated the password of amy for login.example.com."));

    // Not Now keeps nothing.
    QTRY_VERIFY(!asking<frmSaveLogin>());
    ask(save("https://login.example.com/", u"zed"_qs, u"z"_qs));
    QTest::mouseClick(asking<frmSaveLogin>()->cmdNotNow, Qt::LeftButton);
    QCOMPARE(given(m_answers.constLast()), QStringList { u"saved: declined"_qs });
    QCOMPARE(vault.count(), 3);
}

QTEST_MAIN(tst_BrowserAccess)
#include "tst_browseraccess.moc"

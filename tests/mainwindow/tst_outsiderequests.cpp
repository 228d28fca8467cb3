#include "mainwindow/outsiderequests.h"
#include "support/openvault.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The door on its own, without a window: what each request asks of the window, and when.
class tst_OutsideRequests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aLaterStartIsHeardAndANewEntryWaitsForTheGate();
};

void tst_OutsideRequests::aLaterStartIsHeardAndANewEntryWaitsForTheGate()
{
    QTemporaryDir folder;
    OpenVault::write(folder.path(), u"pw"_qs, {});
    Vault vault(folder.path());
    OutsideRequests door(vault);
    QSignalSpy raised(&door, &OutsideRequests::raise);
    QSignalSpy entries(&door, &OutsideRequests::newEntry);
    QSignalSpy locks(&door, &OutsideRequests::lock);
    using Request = OutsideRequests::Request;
    const auto take = [&door](Request request) {
        return door.take(OutsideRequests::Caller::LaterStart, request);
    };

    // Before the gate: each request brings the front window forward; a new entry waits.
    QVERIFY(take(Request::Raise));
    QVERIFY(take(Request::NewEntry));
    QCOMPARE(raised.count(), 2);
    QCOMPARE(entries.count(), 0);
    door.setReady(true); // not admitted yet: still waiting
    QCOMPARE(entries.count(), 0);

    QVERIFY(OpenVault::admit(vault, u"pw"_qs));
    door.setReady(true);
    QCOMPARE(entries.count(), 1);
    // Held once: a second ready asks nothing more.
    door.setReady(true);
    QCOMPARE(entries.count(), 1);

    // Ready, a new entry is asked at once; Lock is handed on.
    QVERIFY(take(Request::NewEntry));
    QCOMPARE(entries.count(), 2);
    QVERIFY(take(Request::Lock));
    QCOMPARE(locks.count(), 1);
    // While locked (not ready), a new entry waits for the next admission.
    door.setReady(false);
    QVERIFY(take(Request::NewEntry));
    QCOMPARE(entries.count(), 2);
    door.setReady(true);
    QCOMPARE(entries.count(), 3);
}

QTEST_GUILESS_MAIN(tst_OutsideRequests)
#include "tst_outsiderequests.moc"

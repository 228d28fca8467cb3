/*
 * Tests AfterPaint::take, which runs a step once after the watched widget, or any window when
 * watching the application, is painted. If no paint comes, it runs the step when the time limit
 * passes. Destroying the context object beforehand drops the step.
 */
#include "widgets/afterpaint.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <memory>

class tst_AfterPaint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stepIsTakenOnceAfterThePaintOrAtTheLatest_data();
    void stepIsTakenOnceAfterThePaintOrAtTheLatest();
    void stepGoesWithItsContext();
};

void tst_AfterPaint::stepIsTakenOnceAfterThePaintOrAtTheLatest_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("watchingTheApplication");
    QTest::newRow("widget painted") << true << false;
    QTest::newRow("any window painted") << true << true;
    QTest::newRow("never painted") << false << false;
}

// The step comes after the paint (not in it), once however many paints follow; a widget never
// painted has it at the latest.
void tst_AfterPaint::stepIsTakenOnceAfterThePaintOrAtTheLatest()
{
    QFETCH(bool, shown);
    QFETCH(bool, watchingTheApplication);
    // In the painted cases the step must come within half this limit, so the paint and not the
    // deadline triggered it.
    constexpr int LatestMs = 300;
    QWidget window;
    window.resize(100, 80);
    QObject context;
    int taken = 0;
    QElapsedTimer since;
    since.start();
    AfterPaint::take(watchingTheApplication ? static_cast<QObject *>(qApp) : &window, &context,
                     LatestMs, [&] { ++taken; });
    if (shown) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // repaint paints at once instead of queueing an update.
        window.repaint();
        QTRY_COMPARE_WITH_TIMEOUT(taken, 1, LatestMs / 2);
        // A second paint must not run the step again.
        window.repaint();
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(taken, 1, LatestMs * 4);
        // This shows that the deadline, not anything earlier, ran the step.
        QVERIFY(since.elapsed() >= LatestMs);
    }
    // The wait goes past the deadline, so a leftover timer would fire before the count is checked.
    QTest::qWait(LatestMs + 100);
    QCOMPARE(taken, 1);
    // take leaves nothing parented under the context once the step has run.
    QVERIFY(context.children().isEmpty());
}

void tst_AfterPaint::stepGoesWithItsContext()
{
    QWidget window;
    int taken = 0;
    auto context = std::make_unique<QObject>();
    AfterPaint::take(&window, context.get(), 50, [&] { ++taken; });
    // The context is destroyed before any paint, and the wait below is three times the 50 ms
    // limit.
    context.reset();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(150);
    QCOMPARE(taken, 0);
}

QTEST_MAIN(tst_AfterPaint)
#include "tst_afterpaint.moc"

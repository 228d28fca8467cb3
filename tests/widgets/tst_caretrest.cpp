#include "widgets/caretrest.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

// The caret comes to rest a while after the last key or click, and blinks again at the next one;
// going away leaves the desktop's blinking as it found it.
class tst_CaretRest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void restsUntilTheNextKey();
};

void tst_CaretRest::restsUntilTheNextKey()
{
    QApplication::setCursorFlashTime(1000);
    QLineEdit box;
    box.show();
    {
        CaretRest rest(nullptr, 50);
        QTRY_VERIFY(rest.isResting());
        QCOMPARE(QApplication::cursorFlashTime(), 0);
        QTest::keyClick(&box, Qt::Key_A);
        QVERIFY(!rest.isResting());
        QCOMPARE(QApplication::cursorFlashTime(), 1000);
        QTRY_VERIFY(rest.isResting());
        QTest::mouseClick(&box, Qt::LeftButton);
        QVERIFY(!rest.isResting());
        QTRY_VERIFY(rest.isResting());
    }
    QCOMPARE(QApplication::cursorFlashTime(), 1000);
}

QTEST_MAIN(tst_CaretRest)
#include "tst_caretrest.moc"

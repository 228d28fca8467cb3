/*
 * Checks that QtPlatform::openLocation hands a location to the desktop opener as exactly one
 * argument, or refuses it with a message and starts nothing. initTestCase must run first: it
 * writes an executable shell script named xdg-open into a temporary bin folder and puts that
 * folder at the front of PATH. The script records its argument count and then each argument, one
 * per line. It also makes the temporary folder the working directory and creates an empty file
 * named "-rf" there. openerArguments reads and deletes that record, so each data row sees only the
 * opener it started.
 */
#include "platform/qtplatform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The desktop's opener, replaced by a stand-in on the search path that writes down the arguments
// it was started with, one a line.
class tst_QtPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void locationsStayArguments_data();
    void locationsStayArguments();

private:
    QStringList openerArguments();

    QTemporaryDir m_folder;
    QString m_record;
};

void tst_QtPlatform::initTestCase()
{
    const QString bin = m_folder.filePath(u"bin"_qs);
    QVERIFY(QDir().mkpath(bin));
    m_record = m_folder.filePath(u"opened"_qs);
    QFile opener(bin + u"/xdg-open"_qs);
    QVERIFY(opener.open(QIODevice::WriteOnly));
    // printf '%s\n' prints "$#" and then every "$@" word on its own line. Writing to a .tmp file
    // and then renaming it makes the record appear only once it is complete, so a poll never reads
    // half a file.
    opener.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + QFile::encodeName(m_record)
                 + ".tmp\" && mv \"" + QFile::encodeName(m_record) + ".tmp\" \""
                 + QFile::encodeName(m_record) + "\"\n");
    opener.close();
    // Without owner-execute the shell cannot run the script from PATH.
    QVERIFY(opener.setPermissions(opener.permissions() | QFile::ExeOwner));
    // Prepending the folder makes this script win over any xdg-open installed on the system.
    qputenv("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));
    // The working directory matters for the "-rf" row: the relative name must resolve to the file
    // created next.
    QVERIFY(QDir::setCurrent(m_folder.path()));
    // The empty file makes "-rf" an existing file, so it is handed over as a full path instead of
    // being refused as an option.
    QFile dashed(m_folder.filePath(u"-rf"_qs));
    QVERIFY(dashed.open(QIODevice::WriteOnly));
}

QStringList tst_QtPlatform::openerArguments()
{
    QFile record(m_record);
    // qWaitFor keeps processing events while it polls, for at most 5000 ms.
    if (!QTest::qWaitFor([&] { return record.exists(); }, 5000)
        || !record.open(QIODevice::ReadOnly))
        return { u"<the opener was not started>"_qs };
    QStringList lines = QString::fromUtf8(record.readAll()).split(u'\n');
    // Deleting the record lets the next row wait for a fresh one.
    record.remove();
    lines.removeLast();
    // The count the stand-in was given, then each argument.
    if (lines.value(0).toInt() != lines.size() - 1)
        return { u"<an argument contained a line break>"_qs };
    return lines.mid(1);
}

void tst_QtPlatform::locationsStayArguments_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("handedOver");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("web address") << u"http://www.example.com/?a=1&b=2"_qs
                                 << u"http://www.example.com/?a=1&b=2"_qs << QString();
    QTest::newRow("shell words") << u"x; touch owned $(id)"_qs << u"x; touch owned $(id)"_qs
                                 << QString();
    QTest::newRow("existing file named like an option")
        << u"-rf"_qs << m_folder.filePath(u"-rf"_qs) << QString();
    // A refused location expects no argument at all, so handedOver stays empty.
    QTest::newRow("an option") << u"--help"_qs << QString()
                               << u"Could not open the location: \"--help\" begins with \"-\" and "
                                  "is not a file or folder that exists."_qs;
    // An empty location is expected to open the home folder.
    QTest::newRow("empty: the home folder") << QString() << QDir::homePath() << QString();
}

void tst_QtPlatform::locationsStayArguments()
{
    QFETCH(QString, location);
    QFETCH(QString, handedOver);
    QFETCH(QString, refusal);
    QtPlatform desktop;
    QCOMPARE(desktop.openLocation(location), refusal);
    if (refusal.isEmpty()) {
        QCOMPARE(openerArguments(), QStringList { handedOver });
    } else {
        // The 200 ms pause gives a wrongly started opener time to write its record before its
        // absence is checked.
        QTest::qWait(200);
        QVERIFY(!QFile::exists(m_record));
    }
}

QTEST_MAIN(tst_QtPlatform)
#include "tst_qtplatform.moc"
